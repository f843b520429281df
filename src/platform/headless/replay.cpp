// Replay parsing: turns each line into one or more timed events.
#include "platform/headless/replay.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/codepage.h"
#include "platform/keys.h"

namespace vv::platform {
namespace {

// Turns a replay text into timed events, with one branch per group of verbs. ParseReplay checks
// the time of each line and, where a verb stands for several events, mostly changes and pushes the
// same one again; typed text goes through Utf8ToGame to become keys. The list is in file order
// until the sort at the end, so later lines may carry earlier times. The first bad line stops the
// parse, and the list then keeps what was added before it, unsorted.
constexpr int kScreenshotScan = 0x58;  // F12

// Leaves *button untouched for an unknown word; the callers then refuse the line.
bool ParseButton(const std::string& word, int* button) {
  if (word == "left") *button = 0;
  else if (word == "right") *button = 1;
  else if (word == "middle") *button = 2;
  else return false;
  return true;
}

}  // namespace

bool ParseReplay(const std::string& text, std::vector<ReplayEvent>* events, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error matches the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::istringstream words(line);
    std::string time_word, verb;
    words >> time_word >> verb;
    // Digits alone rule out a sign, and at most 12 of them keep stoull in range and the backend's
    // product with 1000 far inside 64 bits.
    if (time_word.empty() || !std::all_of(time_word.begin(), time_word.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        time_word.size() > 12) {
      return fail("expected a time in milliseconds");
    }
    ReplayEvent ev;
    ev.time_ms = std::stoull(time_word);
    if (verb == "move" || verb == "click") {
      int x, y;
      if (!(words >> x >> y)) return fail(verb + " needs X Y");
      int button = 0;
      std::string b;
      // The button may be left out and is then the left one. A move has its button word checked
      // but not used.
      if (words >> b && !ParseButton(b, &button)) return fail("unknown button " + b);
      if (verb == "move") {
        ev.message = {MsgKind::MouseMove, 0, x, y, 0};
        events->push_back(ev);
      } else {
        // The move comes first so that the pointer is at the spot before the press; the release
        // follows kReplayKeyHoldMs later.
        ev.message = {MsgKind::MouseMove, 0, x, y, 0};
        events->push_back(ev);
        ev.message = {MsgKind::ButtonDown, 0, x, y, button};
        events->push_back(ev);
        ev.time_ms += kReplayKeyHoldMs;
        ev.message = {MsgKind::ButtonUp, 0, x, y, button};
        events->push_back(ev);
      }
    } else if (verb == "down" || verb == "up") {
      std::string b;
      int button;
      if (!(words >> b) || !ParseButton(b, &button)) return fail(verb + " needs left, right or middle");
      // Both stay -1 when the line ends after the button.
      int x = -1, y = -1;
      words >> x >> y;
      ev.message = {verb == "down" ? MsgKind::ButtonDown : MsgKind::ButtonUp, 0, x, y, button};
      events->push_back(ev);
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      std::string name;
      if (!(words >> name)) return fail(verb + " needs a key name");
      int scan = ScanCodeFromName(name);
      if (scan < 0) return fail("unknown key " + name);
      if (scan == kScreenshotScan) {  // as the window does: F12 asks for the player's screenshot
        // Both key and keydown give one request and keyup none, so a press and release take a
        // single screenshot.
        if (verb != "keyup") {
          ev.message = {MsgKind::Screenshot, 0, 0, 0, 0};
          events->push_back(ev);
        }
        continue;
      }
      ev.scan = static_cast<uint8_t>(scan);
      ev.ch = UsLayoutChar(scan, false);
      if (verb != "keyup") {
        ev.kind = ReplayEvent::Kind::KeyDown;
        events->push_back(ev);
      }
      if (verb != "keydown") {
        ev.kind = ReplayEvent::Kind::KeyUp;
        // Only key delays its release; keyup happens at the time on the line.
        if (verb == "key") ev.time_ms += kReplayKeyHoldMs;
        events->push_back(ev);
      }
    } else if (verb == "type") {
      std::string rest;
      std::getline(words, rest);
      // Drops just the space after the verb; further ones are typed.
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      std::string game = Utf8ToGame(rest);
      uint64_t t = ev.time_ms;
      // Game text has one byte per character, so each byte becomes one press and release.
      for (char c : game) {
        int scan = 0;
        bool shift = false;
        ScanForAscii(c, &scan, &shift);  // national letters have no US key: scan 0
        ReplayEvent down;
        down.time_ms = t;
        down.kind = ReplayEvent::Kind::KeyDown;
        down.scan = static_cast<uint8_t>(scan);
        down.ch = static_cast<uint8_t>(c);
        events->push_back(down);
        ReplayEvent up = down;
        up.kind = ReplayEvent::Kind::KeyUp;
        up.time_ms = t + kReplayKeyHoldMs;
        events->push_back(up);
        // If the hold is longer than this spacing, the next press comes before the release just
        // added; the final sort puts them in order.
        t += kReplayTypeSpacingMs;
      }
    } else if (verb == "shot") {
      ev.kind = ReplayEvent::Kind::Shot;
      if (!(words >> ev.text)) return fail("shot needs a file name");
      std::string what;
      if (words >> what) {
        if (what != "whole") return fail("shot takes a file name and optionally \"whole\"");
        ev.whole = true;
      }
      events->push_back(ev);
    } else if (verb == "close") {
      ev.message = {MsgKind::Quit, 0, 0, 0, 0};
      events->push_back(ev);
    } else if (verb == "activate" || verb == "deactivate") {
      ev.message = {MsgKind::Activate, verb == "activate" ? 1 : 0, 0, 0, 0};
      events->push_back(ev);
    } else if (verb == "minimize" || verb == "restore") {
      // Both messages are needed, as the headless backend tracks minimised and inactive apart:
      // minimize sends Size 1 and Activate 0, restore sends 0 and 1.
      ev.message = {MsgKind::Size, verb == "minimize" ? 1 : 0, 0, 0, 0};
      events->push_back(ev);
      ev.message = {MsgKind::Activate, verb == "minimize" ? 0 : 1, 0, 0, 0};
      events->push_back(ev);
    } else if (verb == "leave" || verb == "enter") {
      ev.kind = ReplayEvent::Kind::Pointer;
      ev.inside = verb == "enter";
      events->push_back(ev);
    } else if (verb == "fullscreen") {
      ev.message = {MsgKind::ToggleFullScreen, 0, 0, 0, 0};
      events->push_back(ev);
    } else if (verb == "answer") {
      std::string a;
      words >> a;
      ev.kind = ReplayEvent::Kind::Answer;
      if (a == "ok") ev.answer = MsgBoxAnswer::Ok;
      else if (a == "cancel") ev.answer = MsgBoxAnswer::Cancel;
      else if (a == "retry") ev.answer = MsgBoxAnswer::Retry;
      else return fail("answer needs ok, cancel or retry");
      events->push_back(ev);
    } else {
      return fail("unknown event '" + verb + "'");
    }
  }
  // Stable, so events with equal times keep the order they were added in, such as the move and
  // press of a click.
  std::stable_sort(events->begin(), events->end(),
                   [](const ReplayEvent& a, const ReplayEvent& b) { return a.time_ms < b.time_ms; });
  return true;
}

}  // namespace vv::platform
