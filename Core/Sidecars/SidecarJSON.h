#pragma once

#include "Foundation/Date.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one JSON form of every sidecar and manifest, shared by the record types of this folder.
namespace korvessa::SidecarJSON {

// Pretty-printed with the keys of every object sorted and each "/" written as "\/", the
// form that older versions wrote, so that files stay byte-identical across versions.
[[nodiscard]] std::string text(const nlohmann::json& document);

// Parses a file's text; anything but a JSON object throws SidecarError (malformed).
[[nodiscard]] nlohmann::json parseObject(std::string_view text);

// Puts members into one object; an absent optional leaves its key out, never null.
class Writer {
public:
    explicit Writer(nlohmann::json& object) noexcept : object_(object) {}

    void text(const char* key, const std::string& value);
    void text(const char* key, const std::optional<std::string>& value);
    void integer(const char* key, int64_t value);
    void integer(const char* key, const std::optional<int64_t>& value);
    void number(const char* key, const std::optional<double>& value);
    void flag(const char* key, bool value);
    void date(const char* key, Date value);  // whole seconds, UTC
    void texts(const char* key, const std::vector<std::string>& value);
    void texts(const char* key, const std::optional<std::vector<std::string>>& value);
    void textMap(const char* key, const std::optional<std::map<std::string, std::string>>& value);
    // A member array to be filled with the objects of nested records.
    [[nodiscard]] nlohmann::json& array(const char* key);

private:
    nlohmann::json& object_;
};

// Reads members of one object strictly: a required member that is missing or null, or any
// member of the wrong JSON type, throws SidecarError (malformed) naming the member; a missing
// or null optional member is absent; keys the record does not know are ignored.
class Reader {
public:
    // `where` names the object in error texts, such as "cast[2]"; empty for the whole file.
    Reader(const nlohmann::json& object, std::string where);

    [[nodiscard]] std::string text(const char* key) const;
    [[nodiscard]] std::optional<std::string> optionalText(const char* key) const;
    [[nodiscard]] int64_t integer(const char* key) const;
    [[nodiscard]] std::optional<int64_t> optionalInteger(const char* key) const;
    [[nodiscard]] std::optional<double> optionalNumber(const char* key) const;
    [[nodiscard]] bool flag(const char* key) const;
    [[nodiscard]] Date date(const char* key) const;
    [[nodiscard]] std::vector<std::string> texts(const char* key) const;
    [[nodiscard]] std::optional<std::vector<std::string>> optionalTexts(const char* key) const;
    [[nodiscard]] std::optional<std::map<std::string, std::string>> optionalTextMap(const char* key) const;
    // One reader per element of a required array of objects.
    [[nodiscard]] std::vector<Reader> objects(const char* key) const;
    // Whether the member is missing or null.
    [[nodiscard]] bool isAbsent(const char* key) const;

private:
    [[nodiscard]] const nlohmann::json* member(const char* key) const;
    [[nodiscard]] const nlohmann::json& required(const char* key) const;
    [[noreturn]] void fail(const char* key, std::string_view problem) const;

    const nlohmann::json* object_;
    std::string where_;
};

}  // namespace korvessa::SidecarJSON
