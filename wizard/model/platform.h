#pragma once

namespace platform {
class Environment;
class FileSystem;
class Processes;
class Registry;
class Shell;
class UiHost;
}  // namespace platform

namespace wizard {

// The machine as the wizard reaches it, handed whole to every part that
// works on it. The services are only declared here: each part includes the
// interfaces it calls, so its includes say what it needs.
struct Platform {
  const platform::Environment& env;
  platform::FileSystem& files;
  platform::Shell& shell;
  platform::UiHost& host;
  platform::Registry& registry;
  platform::Processes& processes;
};

}  // namespace wizard
