#pragma once
// A progress store kept in memory: for tests, headless runs without --store,
// and the fallback when no store file can be written.

#include <map>

#include "runtime/services.h"

namespace tumble {

class MemoryStore : public ProgressStore {
public:
    void setString(std::string_view key, std::string_view value) override;
    std::string getString(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    int getInt(std::string_view key, int fallback = 0) override;
    void save() override {}
    std::vector<std::pair<std::string, std::variant<std::string, int>>> contents() override;

private:
    std::map<std::string, std::variant<std::string, int>, std::less<>> values_;
};

}  // namespace tumble
