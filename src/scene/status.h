// The result of a scene-data reader: success, or the exact text of the fatal
// error the program ends with. Readers never exit; the loader decides.
#pragma once

#include <string>
#include <utility>

namespace vv::scene {

struct Status {
  // How the program ends on this error: data errors shut the devices down
  // first; a few table limits leave through the plain message exit.
  enum class Exit { None, FatalData, Message };

  Exit exit = Exit::None;
  std::string text;  // one line (or two) as printed, without the final line feed

  bool ok() const { return exit == Exit::None; }
  static Status Ok() { return {}; }
  static Status Fatal(std::string t) { return {Exit::FatalData, std::move(t)}; }
  static Status Message(std::string t) { return {Exit::Message, std::move(t)}; }
};

// Ends the program the way the status says; returns only for success.
void ExitOnError(const Status& status);

}  // namespace vv::scene
