#include "wizard/engine/product_registry.h"

#include <string>

#include "wizard/engine/registry_layer.h"
#include "wizard/model/setup_paths.h"
#include "wizard/model/wizard_window.h"

namespace wizard {

using platform::RegistryRoot;

void CleanUpEarlierInstall(platform::Registry& registry) {
  constexpr auto kUser = RegistryRoot::kCurrentUser;
  constexpr auto kMachine = RegistryRoot::kLocalMachine;
  constexpr auto kClasses = RegistryRoot::kClassesRoot;
  // Whatever is missing already, or refused, stays as it is: none of it stops the install.
  registry.DeleteValue(kUser, kSettingsKey, "STARTUP_PICTURE_PATH");
  registry.DeleteValue(kUser, kSettingsKey, "AUTORUN");
  registry.DeleteValue(kUser, kSettingsKey, "WINDOW_TITLEBAR_TEXT");
  // The earlier product wrote its run-once value under this spelling.
  registry.DeleteValue(kMachine, kRunOnceKey, "Quillen");
  registry.DeleteValue(kClasses, kHandlerKey, "");
  registry.DeleteKey(kClasses, kHandlerKey);
  registry.DeleteKey(kUser, kSettingsKey);
  registry.DeleteValue(kMachine, kUninstallKey, "DisplayName");
  registry.DeleteValue(kMachine, kUninstallKey, "UninstallString");
  registry.DeleteKey(kMachine, kUninstallKey);
}

void WriteContextMenuHandler(platform::Registry& registry) {
  registry.CreateKey(RegistryRoot::kClassesRoot, kHandlerKey);
  SetRegistryValue(registry, RegistryRoot::kClassesRoot, kHandlerKey, "", kHandlerClassId);
}

void WriteUninstallRecord(platform::Registry& registry, const platform::Environment& env) {
  constexpr auto kMachine = RegistryRoot::kLocalMachine;
  const std::string site = std::string("http://") + kMakerHost;
  registry.CreateKey(kMachine, kUninstallKey);
  SetRegistryValue(registry, kMachine, kUninstallKey, "DisplayName", "Quillon (1.0.2105.34041)");
  SetRegistryValue(registry, kMachine, kUninstallKey, "UninstallString", SetupPath(env) + "\\uninstall.exe");
  SetRegistryValue(registry, kMachine, kUninstallKey, "HelpLink", site + "/help");
  SetRegistryValue(registry, kMachine, kUninstallKey, "Publisher", "Velmora Development Team");
  // Text values, as the record has always carried them.
  SetRegistryValue(registry, kMachine, kUninstallKey, "VersionMajor", "1");
  SetRegistryValue(registry, kMachine, kUninstallKey, "VersionMinor", "0");
  SetRegistryValue(registry, kMachine, kUninstallKey, "URLUpdateInfo", site + "/updates.asp");
}

}  // namespace wizard
