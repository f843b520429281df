// JSON and text views of the scene tables, for vvtool and for tests.
#include "scene/scene_dump.h"

#include "scene/image_check.h"

#include "platform/codepage.h"

namespace vv::scene {
namespace {

using Json = nlohmann::ordered_json;

// A point is a two-number array with x first, so x 320 and y 240 come out as [320,240].
Json P(Point16 p) { return Json::array({p.x, p.y}); }

Json ElementJson(const SceneDescription& scene, int i) {
  const SceneElement& e = scene.elements[i];
  // ElementImage gives a film slot its placeholder picture, so the width and height below are the
  // placeholder's in that case.
  const std::span<const uint8_t> image = ElementImage(scene, i);
  Json j;
  j["index"] = i;
  j["name"] = e.name.view();
  j["kind"] = e.kind;
  // Elements of both sections share one array with the graphics in front. With graphicsCount 3,
  // indexes 0 to 2 are "grafiki" and 3 onward "elementy".
  j["section"] = i < scene.graphicsCount ? "grafiki" : "elementy";
  j["x"] = e.x;
  j["y"] = e.y;
  j["scale"] = e.scale;
  j["secondFloat"] = e.secondFloat;
  // Width and height sit in the first four bytes of a picture, so anything shorter, such as an
  // element without an image, is reported as 0 instead of being read past its end.
  j["width"] = image.size() >= 4 ? ImageWidth(image.data()) : 0;
  j["height"] = image.size() >= 4 ? ImageHeight(image.data()) : 0;
  j["from8Bit"] = e.from8Bit;
  j["filmSlot"] = e.filmSlot;
  j["hasAnima"] = e.hasAnima;
  Json fp = Json::array();
  for (const Point16& p : e.footprint) fp.push_back(P(p));
  j["footprint"] = fp;
  j["footprintValid"] = e.footprintValid;
  j["footprintCentre"] = P(e.footprintCentre);
  j["drawObject"] = e.drawObject;
  return j;
}

// Used for real animas only; shadow paths lie in the same array, but SceneToJson writes them in a
// shorter form of their own.
Json AnimaJson(const SceneDescription& scene, int i) {
  const Anima& a = scene.animas[i];
  Json j;
  j["index"] = i;
  j["name"] = a.name.view();
  j["element"] = a.element;
  j["drawObject"] = a.drawObject;
  j["kind"] = a.kind;
  j["from8Bit"] = a.from8Bit;
  j["film"] = a.film;
  j["mode"] = a.mode;
  j["decodeBufferSize"] = a.decodeBufferSize;
  j["frameCount"] = a.frameCount;
  Json frames = Json::array();
  // Only the size of a frame's picture is written, not its pixels. Frame 0 is counted through
  // AnimaFrameImage because the anima does not own it: its bytes are those of the element's
  // picture.
  for (int f = 0; f < a.frameCount; ++f)
    frames.push_back({{"dx", a.frameOffsets[f].x}, {"dy", a.frameOffsets[f].y},
                      {"bytes", AnimaFrameImage(scene, i, f).size()}});
  j["frames"] = frames;
  // All sequence slots are written first and only the empty ones at the end are dropped, so a
  // position in the array remains the sequence number. Lengths 4, 0, 2 followed by zeros give
  // three entries, the middle one an empty array.
  Json sequences = Json::array();
  for (int s = 0; s < kMaxSequences; ++s) {
    Json seq = Json::array();
    for (int k = 0; k < a.sequenceLengths[s]; ++k) seq.push_back(a.sequences[s][k]);
    sequences.push_back(seq);
  }
  while (!sequences.empty() && sequences.back().empty()) sequences.erase(sequences.size() - 1);
  j["sequences"] = sequences;
  return j;
}

// Holds the single values and counts of the description; the element, light, triangle and anima
// tables get top-level keys of their own in SceneToJson.
Json DescriptionJson(const SceneDescription& d) {
  Json j;
  j["backgroundName"] = d.backgroundName.view();
  // The same four-byte guard as for elements: a scene without a loaded background reports 0 by 0.
  j["backgroundWidth"] = d.backgroundImage.size() >= 4 ? ImageWidth(d.backgroundImage.data()) : 0;
  j["backgroundHeight"] = d.backgroundImage.size() >= 4 ? ImageHeight(d.backgroundImage.data()) : 0;
  j["wideScene"] = d.wideScene;
  j["initialScrollX"] = d.initialScrollX;
  j["minScrollX"] = d.minScrollX;
  j["maxScrollX"] = d.maxScrollX;
  j["sceneClip"] = d.sceneClip;
  j["scrollDirection"] = d.scrollDirection;
  j["graphicsCount"] = d.graphicsCount;
  j["elementCount"] = d.elementCount;
  j["animaCount"] = d.animaCount;
  j["shadowPathCount"] = d.shadowPathCount;
  j["textColours"] = d.textColours;
  return j;
}

// The picture itself is left out; its byte count is enough to see whether it was loaded.
Json FaceImageJson(const FaceImage& image) { return {{"name", image.name.view()}, {"bytes", image.bytes.size()}}; }

// Names and texts of the data are in the game's code page; JSON and the
// terminal want UTF-8.
void GameTextToUtf8(Json& j) {
  // Works in place and goes down through arrays and objects to the string values. Keys are left
  // alone. It must run exactly once on a document, since a second pass would take finished UTF-8
  // for game text and convert it again.
  if (j.is_string()) {
    j = platform::GameToUtf8(j.get_ref<const std::string&>());
  } else if (j.is_structured()) {
    for (auto& v : j) GameTextToUtf8(v);
  }
}

}  // namespace

// Reads the state without changing it. The ordered JSON type keeps keys in the order they are
// inserted, so moving a block here also moves its part of the output. Strings stay in the game's
// code page until the conversion at the end.
Json SceneToJson(const SceneState& state) {
  const SceneDescription& d = state.description;
  Json j;
  j["scene"] = {{"name", state.sceneName}, {"number", state.sceneNumber}, {"episode", state.episode}};
  j["description"] = DescriptionJson(d);
  j["perspective"] = {{"vanishingX", d.perspective.vanishingX},
                      {"horizonY", d.perspective.horizonY},
                      {"baseY", d.perspective.baseY},
                      {"baseScale", d.perspective.baseScale}};
  Json elements = Json::array();
  for (int i = 0; i < d.elementCount; ++i) elements.push_back(ElementJson(d, i));
  j["elements"] = elements;
  Json lights = Json::array();
  for (int i = 0; i < d.lightCount; ++i) lights.push_back({{"x", d.lightPoints[i].x}, {"y", d.lightPoints[i].y}});
  j["lightPoints"] = lights;
  Json triangles = Json::array();
  for (int i = 0; i < d.walkTriangleCount; ++i) {
    const WalkTriangle& t = d.walkTriangles[i];
    triangles.push_back({{"corners", {P(t.corners[0]), P(t.corners[1]), P(t.corners[2])}},
                         {"lowestY", t.lowestY},
                         {"highestY", t.highestY}});
  }
  j["walkTriangles"] = triangles;
  Json animas = Json::array();
  for (int i = 0; i < d.animaCount; ++i) animas.push_back(AnimaJson(d, i));
  j["animas"] = animas;
  Json paths = Json::array();
  // Shadow paths follow directly behind the animas in the shared array. With 5 animas and 2 paths
  // they are entries 5 and 6, and "index" is that array position, not a count from 0.
  for (int i = d.animaCount; i < d.animaCount + d.shadowPathCount; ++i) {
    const Anima& a = d.animas[i];
    Json points = Json::array();
    // For a shadow path frameCount is the number of points, and the points themselves are kept in
    // frameOffsets.
    for (int k = 0; k < a.frameCount; ++k) points.push_back(P(a.frameOffsets[k]));
    paths.push_back({{"index", i}, {"name", a.name.view()}, {"points", points}});
  }
  j["shadowPaths"] = paths;

  Json areas = Json::array();
  for (int i = 0; i < state.areas.count; ++i) {
    const Area& a = state.areas.areas[i];
    Json tris = Json::array();
    for (int t = 0; t < a.triangleCount; ++t)
      tris.push_back({P(a.triangles[t][0]), P(a.triangles[t][1]), P(a.triangles[t][2])});
    // "exit" is not stored in the area; it is worked out from the name each time.
    areas.push_back({{"name", a.name.view()}, {"number", a.number}, {"exit", IsExitAreaName(a.name.view())},
                     {"triangles", tris}});
  }
  j["areas"] = areas;
  Json texts = Json::array();
  for (int i = 0; i < state.talkTexts.count; ++i) {
    const TalkText& t = state.talkTexts.texts[i];
    texts.push_back({{"number", t.number}, {"text", t.text.view()}, {"voice", t.voice.view()},
                     {"boxWidth", t.boxWidth}, {"switchedOff", t.switchedOff}});
  }
  j["talkTexts"] = texts;
  Json dialogs = Json::array();
  for (int i = 0; i < state.dialogs.count; ++i) {
    const Dialog& dl = state.dialogs.dialogs[i];
    dialogs.push_back({{"number", dl.number}, {"firstText", dl.firstText}, {"lineCount", dl.lineCount}});
  }
  j["dialogs"] = dialogs;
  Json faces = Json::array();
  // The first kHeroFaces entries are left out. "index" keeps the position in the face table, so
  // the first face written has index kHeroFaces, not 0.
  for (int i = kHeroFaces; i < state.faces.count; ++i) {
    const Face& f = state.faces.faces[i];
    Json eyes = Json::array(), mouths = Json::array();
    for (const FaceImage& e : f.eyeFrames) eyes.push_back(FaceImageJson(e));
    for (const FaceImage& m : f.mouthFrames) mouths.push_back(FaceImageJson(m));
    faces.push_back({{"index", i}, {"name", f.name.view()}, {"image", FaceImageJson(f.image)},
                     {"eyeOffset", P(f.eyeOffset)}, {"eyeFrames", eyes}, {"mouthOffset", P(f.mouthOffset)},
                     {"mouthFrames", mouths}});
  }
  j["faces"] = faces;
  Json persons = Json::array();
  for (int i = 0; i < state.persons.count; ++i) {
    const Person& p = state.persons.persons[i];
    Json directions = Json::array();
    for (int g = 0; g < kPersonDirections; ++g) {
      // A direction whose first frame has no image counts as unused and is skipped. Because of
      // these gaps each written direction carries its own number.
      if (p.frames[g][0].image.empty()) continue;
      Json frames = Json::array();
      for (int f = 0; f < p.framesPerDirection; ++f) {
        const PersonFrame& fr = p.frames[g][f];
        frames.push_back({{"name", fr.name.view()}, {"size", fr.size},
                          {"hotspot", {fr.hotspotX, fr.hotspotXMirrored, fr.hotspotY}}});
      }
      directions.push_back({{"direction", g}, {"frames", frames}});
    }
    // The draw and shadow buffers appear by size only, as their contents are working memory rather
    // than scene data.
    persons.push_back({{"name", p.name.view()}, {"drawBufferSize", p.drawBuffer.size()},
                       {"framesPerDirection", p.framesPerDirection}, {"shadowBufferSize", p.shadowBuffer.size()},
                       {"shadowKind", p.shadowKind}, {"shadowParameter", p.shadowParameter},
                       {"scalable", p.scalable}, {"horizonY", p.horizonY}, {"directions", directions}});
  }
  j["persons"] = persons;
  Json sounds = Json::array();
  for (int i = 0; i < state.sounds.count; ++i) {
    const Sound& s = state.sounds.sounds[i];
    sounds.push_back({{"index", i}, {"name", s.name.view()}, {"decodedBytes", s.decoded.size()}});
  }
  j["sounds"] = sounds;
  j["footsteps"] = {{"footstep1", state.sounds.footstep1}, {"footstep2", state.sounds.footstep2}};
  Json insertions = Json::array();
  const InsertionTable& it = state.insertions;
  for (int i = 0; i < it.count; ++i) {
    const Insertion& ins = it.insertions[i];
    Json lines = Json::array();
    for (int k = ins.firstLine; k < ins.firstLine + ins.lineCount && k < kMaxInsertionLines; ++k) {
      const InsertionLine& l = it.lines[k];
      lines.push_back({{"frame", l.frame.view()}, {"xRight", l.xRight}, {"xLeft", l.xLeft}, {"y", l.y},
                       {"shadow1", {l.shadow1X, l.shadow1Y}}, {"shadow2", {l.shadow2X, l.shadow2Y}},
                       {"sound", l.sound}, {"channel", l.channel}, {"volume", l.volume}});
    }
    insertions.push_back({{"name", ins.name.view()}, {"firstLine", ins.firstLine}, {"lineCount", ins.lineCount},
                          {"lines", lines}});
  }
  j["insertions"] = insertions;
  Json films = Json::array();
  const FilmTable& ft = state.films;
  for (int i = 0; i < ft.count; ++i) {
    const Film& f = ft.films[i];
    Json frames = Json::array(), events = Json::array();
    // Frames lie in one table shared by the films, so a film is a run from firstFrame, cut off at
    // the table's end. Its sound events, in contrast, are held in the film itself.
    for (int k = f.firstFrame; k < f.firstFrame + f.frameCount && k < kMaxFilmFrames; ++k)
      frames.push_back({{"image", ft.frames[k].image.view()}, {"x", ft.frames[k].x}, {"y", ft.frames[k].y}});
    for (int e = 0; e < f.eventCount; ++e) {
      const FilmSoundEvent& ev = f.events[e];
      events.push_back({{"frame", ev.frame}, {"soundName", ev.soundName.view()}, {"channel", ev.channel},
                        {"sound", ev.sound}, {"volume", ev.volume}});
    }
    films.push_back({{"name", f.name.view()}, {"index", f.index}, {"positioned", f.positioned}, {"delay", f.delay},
                     {"firstFrame", f.firstFrame}, {"frameCount", f.frameCount}, {"frames", frames},
                     {"events", events}});
  }
  j["films"] = films;
  // Must come after the last table is added and before anyone calls dump(), which throws on
  // strings that are not valid UTF-8.
  GameTextToUtf8(j);
  return j;
}

// Named variables are listed by table position, while the built-in ones are single fields and
// become one object with fixed keys.
Json VariablesToJson(const VariableTable& table) {
  Json j;
  Json vars = Json::array();
  for (int i = 0; i < table.count; ++i)
    vars.push_back({{"index", i}, {"name", table.variables[i].name.view()}, {"value", table.variables[i].value}});
  j["variables"] = vars;
  const BuiltInVariables& b = table.builtIn;
  j["builtIn"] = {{"GUN", b.gun},       {"LAST", b.last},   {"RAND", b.rand},   {"MOUSEX", b.mouseX},
                  {"MOUSEY", b.mouseY}, {"VASKX", b.vaskX}, {"VASKY", b.vaskY}, {"MENU", b.menu},
                  {"SHOOT", b.shoot},   {"SLAP", b.slap},   {"SHIFTX", b.shiftX}};
  // Variable names come from game data too, so they need the same conversion before the document
  // is dumped.
  GameTextToUtf8(j);
  return j;
}

// Works from the finished JSON and knows nothing of the tables, so a new top-level key needs no
// change here. The document must be an object, because its keys are read.
void WriteRecordLines(const Json& document, std::ostream& out) {
  auto fields = [&out](const Json& record) {
    // dump() quotes strings and escapes line breaks inside them, so a text of several lines cannot
    // split a record. Nested arrays and objects stay in compact form on the same line.
    for (auto it = record.begin(); it != record.end(); ++it) out << ' ' << it.key() << '=' << it.value().dump();
  };
  for (auto it = document.begin(); it != document.end(); ++it) {
    const Json& v = it.value();
    // The footsteps object, for example, becomes "footsteps footstep1=-1 footstep2=-1" when
    // neither sound is present.
    if (v.is_object()) {
      out << it.key();
      fields(v);
      out << '\n';
    } else if (v.is_array()) {
      // The number after the key is the position in the JSON array, e.g. "lightPoints 0 x=10
      // y=20". For faces and shadow paths it can differ from the record's own index field. An
      // empty array writes no line.
      for (size_t i = 0; i < v.size(); ++i) {
        out << it.key() << ' ' << i;
        if (v[i].is_object())
          fields(v[i]);
        else
          out << ' ' << v[i].dump();
        out << '\n';
      }
    } else {
      out << it.key() << '=' << v.dump() << '\n';
    }
  }
}

}  // namespace vv::scene
