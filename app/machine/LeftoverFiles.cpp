/*
 * Gathers the program's fixed file names in the working directory and the test-parameter mask,
 * passes each set to RemoveLeftoverTemporaryFiles, and merges the names it removed into one list.
 */
#include "app/machine/LeftoverFiles.h"

#include "app/machine/NetworkSetup.h"
#include "app/machine/TestParamFiles.h"
#include "app/machine/UpdateMerge.h"
#include "platform/AtomicFile.h"

std::vector<std::string> WorkingFolderFileNames() {
  return {kSettingsFileName, kFactorySettingsFile, kRetiredFactoryFile, KeptUpdateFileName(kUpdateSettingsFile),
          DhcpcdConfFile};
}

std::vector<std::string> RemoveLeftoverWriteFiles(const std::string& testParamFolder) {
  std::vector<std::string> removed;
  for (const std::string& name : RemoveLeftoverTemporaryFiles(".", WorkingFolderFileNames())) removed.push_back(name);
  for (const std::string& name : RemoveLeftoverTemporaryFiles(testParamFolder, {kTestParamMask})) {
    // Test-parameter names get their folder in front, while the working directory's names stay
    // bare.
    removed.push_back(testParamFolder + "/" + name);
  }
  return removed;
}
