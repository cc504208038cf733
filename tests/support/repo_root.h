#pragma once
// The repository, whose scenes and boards the tests load.

#include <filesystem>

namespace testsupport {

inline const std::filesystem::path kRepoRoot = std::filesystem::path(TUMBLE_TEST_DIR).parent_path().parent_path();

}  // namespace testsupport
