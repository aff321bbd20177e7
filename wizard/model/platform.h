#pragma once

namespace platform {
class Environment;
class FileSystem;
class Processes;
class Registry;
class Shell;
}  // namespace platform

namespace wizard {

class SourceHolds;
class WindowHost;

// The machine as the wizard reaches it, handed whole to every part that
// works on it. The services are only declared here: each part includes the
// interfaces it calls, so its includes say what it needs.
struct Platform {
  const platform::Environment& env;
  platform::FileSystem& files;
  platform::Shell& shell;
  WindowHost& host;  // what the steps ask of the window; the Wizard holds the whole host
  platform::Registry& registry;
  platform::Processes& processes;
  SourceHolds& sources;  // the files of the wizard's folder it copies or starts, held since its start
};

}  // namespace wizard
