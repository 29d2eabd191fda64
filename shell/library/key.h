// Keys: the names of the library's entries, made from repository texts.
#pragma once

#include <string>
#include <string_view>

namespace dw {

// ASCII letters, digits, ".", "_" and "-" stay; every other character becomes one "_".
std::string key_form(std::string_view repository);

// A key from the page names an entry only if it is not empty, does not begin with ".",
// is its own key form and is not the library's `last` file.
bool is_valid_key(std::string_view key);

// The key a new measurement is kept under: the key form, made valid when it would name the
// library folder itself, a hidden folder or the `last` file, and cut (with a hash of the whole text)
// when it would be too long for a file name.
std::string entry_key(std::string_view repository);

}  // namespace dw
