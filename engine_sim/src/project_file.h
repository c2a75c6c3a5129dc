#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesasim {

using Uuid = std::array<std::uint8_t, 16>;

std::optional<Uuid> parseUuid(std::string_view text);
std::string uuidText(const Uuid& uuid);
Uuid uuidFromBytes(const std::uint8_t* bytes);

// One playable page of a project file.
struct PageInfo {
    std::string name;
    Uuid uuid{};
    std::uint32_t lengthMs = 0;
    std::int32_t layers = 1;
    std::vector<std::string> parameters;
    // A looping page plays while selected; a page that does not loop ends by itself after its length.
    bool loop = true;
};

struct ProjectInfo {
    std::string id;
    Uuid uuid{};
    std::vector<PageInfo> pages;

    const PageInfo* page(const Uuid& uuid) const;
};

// Either the project or the reason it could not be read.
struct ProjectReadResult {
    std::optional<ProjectInfo> project;
    std::string error;
};

// Reads our JSON project format:
// {"id": "forest", "uuid": "<uuid>", "pages": [{"name": "calm", "uuid": "<uuid>", "lengthMs": 30000,
//   "layers": 3, "parameters": ["intensity", "mood"], "loop": true}]}
ProjectReadResult readProjectFile(const std::string& path);

} // namespace kesasim
