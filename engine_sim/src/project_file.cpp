/*
 * Turns a JSON project file into a ProjectInfo, or into one error text that names the file and the
 * reason, and converts UUIDs between text and 16 bytes. readProjectFile is the way in: it runs the
 * unchecked reader, which tests the file, reads it up to a size cap, parses it and checks each
 * field, and it turns any exception on that path into an error. Nothing is shared between calls.
 */
#include "project_file.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kesasim {

namespace {

// Test content is small; anything larger is not one of our project files.
constexpr std::uintmax_t kMaxProjectFileBytes = 1024 * 1024;

// Gives 0 to 15 for a hex digit of either case and -1 for any other character: 'c' is 'c' - 'a' +
// 10 = 12.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<Uuid> parseUuid(std::string_view text)
{
    // The braced form is the 36 characters plus two braces; a single brace fails the length test
    // below.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, 36);
    }
    if (text.size() != 36) {
        return std::nullopt;
    }
    Uuid uuid{};
    std::size_t byte = 0;
    // The groups of 8, 4, 4, 4 and 12 digits are all even, so a pair never straddles a dash, and i
    // + 1 stays inside the text as the last pair starts at 34. The 32 digits fill exactly 16
    // bytes.
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        uuid[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return uuid;
}

std::string uuidText(const Uuid& uuid)
{
    std::string text;
    text.reserve(36);
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        // Dashes go before these bytes, which are the text positions 8, 13, 18 and 23 of
        // parseUuid.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(kDigits[uuid[i] >> 4]);
        text.push_back(kDigits[uuid[i] & 0x0f]);
    }
    return text;
}

// Reads 16 bytes without any check, so the caller has to vouch for pointer and length.
Uuid uuidFromBytes(const std::uint8_t* bytes)
{
    Uuid uuid{};
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        uuid[i] = bytes[i];
    }
    return uuid;
}

// The pointer leads into pages and holds only while that list is unchanged. If a UUID occurs
// twice, the first entry wins.
const PageInfo* ProjectInfo::page(const Uuid& pageUuid) const
{
    for (const PageInfo& candidate : pages) {
        if (candidate.uuid == pageUuid) {
            return &candidate;
        }
    }
    return nullptr;
}

namespace {

ProjectReadResult readProjectFileUnchecked(const std::string& path)
{
    ProjectReadResult result;
    // Opening a pipe waits for a writer and a device never ends: only plain files are read.
    std::error_code error;
    // The error_code form does not throw. A missing path passes the next test and gets its message
    // when opening fails.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        result.error = "Model file '" + path + "' is not a file";
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = "Cannot open model file '" + path + "'";
        return result;
    }
    // The cap holds for what is read, even should the file grow meanwhile.
    std::string content(kMaxProjectFileBytes + 1, '\0');
    // Asks for one byte more than allowed: 1048576 bytes pass, 1048577 are refused. A shorter file
    // sets the stream's fail state, so gcount tells what was read.
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    const auto size = static_cast<std::uintmax_t>(in.gcount());
    if (size > kMaxProjectFileBytes) {
        result.error = "Model file '" + path + "' is too large";
        return result;
    }
    content.resize(static_cast<std::size_t>(size));

    const nlohmann::json doc = nlohmann::json::parse(content, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        result.error = "Model file '" + path + "' is not a project";
        return result;
    }
    const auto fail = [&](const std::string& what) {
        result.error = "Model file '" + path + "': " + what;
        return result;
    };
    // contains has to come first, as operator[] on a const object requires the key to exist.
    if (!doc.contains("id") || !doc["id"].is_string() || doc["id"].get<std::string>().empty()) {
        return fail("missing project id");
    }
    if (!doc.contains("uuid") || !doc["uuid"].is_string()) {
        return fail("missing project uuid");
    }
    ProjectInfo project;
    project.id = doc["id"].get<std::string>();
    const auto projectUuid = parseUuid(doc["uuid"].get<std::string>());
    if (!projectUuid) {
        return fail("invalid project uuid");
    }
    project.uuid = *projectUuid;
    if (doc.contains("pages")) {
        if (!doc["pages"].is_array()) {
            return fail("pages is not a list");
        }
        for (const auto& entry : doc["pages"]) {
            if (!entry.is_object() || !entry.contains("uuid") || !entry["uuid"].is_string()) {
                return fail("page without uuid");
            }
            PageInfo page;
            const auto pageUuid = parseUuid(entry["uuid"].get<std::string>());
            if (!pageUuid) {
                return fail("invalid page uuid");
            }
            page.uuid = *pageUuid;
            // value() gives its default for an absent key only; a key of the wrong type throws,
            // which readProjectFile turns into an error.
            page.name = entry.value("name", uuidText(page.uuid));
            // Read as 64 bits so that the range test sees the real number: 4294967296 would turn
            // into 0 in 32 bits.
            const auto length = entry.value("lengthMs", std::int64_t{0});
            const auto layers = entry.value("layers", std::int64_t{1});
            if (length < 0 || length > UINT32_MAX || layers < 0 || layers > 256) {
                return fail("page '" + page.name + "' has an invalid length or layer count");
            }
            page.lengthMs = static_cast<std::uint32_t>(length);
            page.layers = static_cast<std::int32_t>(layers);
            page.loop = entry.value("loop", true);
            if (entry.contains("parameters")) {
                if (!entry["parameters"].is_array()) {
                    return fail("parameters of page '" + page.name + "' is not a list");
                }
                for (const auto& name : entry["parameters"]) {
                    if (!name.is_string()) {
                        return fail("parameter name of page '" + page.name + "' is not a text");
                    }
                    page.parameters.push_back(name.get<std::string>());
                }
            }
            project.pages.push_back(std::move(page));
        }
    }
    // Set only after every page has passed, so one bad page refuses the whole project.
    result.project = std::move(project);
    return result;
}

} // namespace

ProjectReadResult readProjectFile(const std::string& path)
{
    try {
        return readProjectFileUnchecked(path);
    } catch (const std::exception& e) {
        ProjectReadResult result;
        result.error = "Model file '" + path + "': " + e.what();
        return result;
    }
}

} // namespace kesasim
