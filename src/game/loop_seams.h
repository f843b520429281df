// What the main loop (and this layer's commands) ask of the game's other
// parts: the actors, talking, items and cursors, the menus and dialogs, the
// scene refresh and the movie player. One named slot per place that calls
// them, all in one table. A module fills its slots when the game installs
// it, from its own files; the loop never changes for it (the actors'
// slots: actor_seams.cpp; talking: talk_seams.cpp; the interface's:
// interface_seams.cpp; the inventory screen and the name label:
// inventory_screen.cpp; films and the scene refresh: film_seams.cpp; the
// cursor and tool chooser: cursor_state.cpp; the movie: end_movie.cpp; the
// hero's idle animations and default reply: gesture_seams.cpp; shadows:
// world/shadows.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/game_state.h"

namespace vv::game {

// What talking shows now (each one holds some of the player's input back).
struct TalkShown {
  bool face = false;      // a talking face
  bool choice = false;    // a dialogue choice
  bool line = false;      // a spoken line or the hero's default reply
  bool subtitle = false;  // a subtitle box
};

// How the in-game menu ended.
enum class MenuOutcome : uint8_t { Resumed, GameLoaded, NewGame, QuitConfirmed };

inline constexpr size_t kTargetNameField = 20;  // person names have up to 19 characters

// A character's draw object and the name a click on it uses ("VASK" for
// the hero, the person's name otherwise).
struct CharacterTarget {
  int drawObject = -1;
  std::array<char, kTargetNameField> name{};
  std::string_view Name() const;
  void SetName(std::string_view s);
};

struct LoopSeams {
  // -- The hero
  HeroPose (*hero_pose)();                          // position, scale, facing and mirror sign
  void (*place_hero)(float x, float y);             // the scene loader's start point
  void (*restore_hero_pose)(const HeroPose& pose);  // the hero a loaded game saved
  void (*park_hero_draw_object)();                  // out of sight, at (0, 500)
  void (*hide_hero)();                              // a scene change takes him out of the picture
  void (*match_hero_outfit)();                      // a loaded game: the outfit "VASKISWOJ" names
  void (*load_hero_sprite_sets)();                  // every game session
  int (*hero_outfit)();                             // 0 first, 1 second
  bool (*hero_last_animation_finished)();           // F5 stores the live state only then
  bool (*hero_busy)();                              // a turn plays: a click waits
  bool (*hero_walking)();
  void (*hero_walk_to)(int x, int y);               // a click on the floor (the out macros stop first)
  void (*play_hero_animation)(const char* name);    // the idle animations by name
  void (*set_hero_brightness)(float factor);        // BRIGHTNESS

  // -- Persons, animas and the actors' scene start
  void (*reset_scene_actors)();
  bool (*person_position)(int person, float* x, float* y);  // persons 0..16
  // Fills `out` with the characters' draw objects; returns how many.
  int (*character_targets)(CharacterTarget* out, int max);
  void (*step_hero)();
  void (*step_persons)();
  void (*step_animas)();

  // -- Talking
  TalkShown (*talk_shown)();
  void (*finish_ended_talk)();  // a spoken line has ended: the talking state closes
  void (*step_talk)();          // a click on a shown choice, the faces' blinking, the line timer
  void (*hide_subtitle)();
  void (*give_default_reply)(int clicked_x);  // the hero's answer to an unusable item

  // -- Items, the tool chooser and the cursor
  bool (*action_ring_open)();
  void (*open_tool_chooser)();   // the ring or the text list, as BulletOnOff says
  void (*handle_action_ring)();  // its buttons, every frame while it is open
  void (*close_action_ring)();
  bool (*held_item_click)();     // a click with an item held; true when the item bar took it
  bool (*run_inventory_screen)();  // true when its option button asks for the in-game menu
  void (*show_name_label)(int y, std::string_view text);
  void (*step_name_label)();
  bool (*name_label_shown)();
  void (*update_cursor)();       // the cursor's picture for CursorMode, then its animation
  bool (*cursor_morphing)();
  void (*draw_cursor)();         // at every presented picture (the display's cursor hook)

  // -- Menus and dialogs
  MenuOutcome (*run_ingame_menu)();
  // True when the player confirmed for the first time in this game session;
  // a later confirmation ends the program.
  bool (*quit_prompt)();
  bool (*show_save_dialog)();
  bool (*show_load_dialog)();  // true when a game was loaded
  int (*choose_game_over_entry)();  // GAMEOVER's list: 0 CONTINUE .. 5 EXIT PROGRAM

  // -- The scene and movies
  void (*refresh_scene)();  // the first drawing of a scene
  void (*stamp_element_shadow)(int element, int dx, int dy, int darkness);  // SHADOWBY
  // Plays the movie a scene end asked for; false when it could not be played.
  bool (*play_movie)(const std::string& path, const std::string& name);
};

LoopSeams& Seams();
// Every slot back to what the game installs.
void ResetLoopSeams();

}  // namespace vv::game
