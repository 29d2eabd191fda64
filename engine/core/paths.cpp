/*
 * Decides from a path alone whether a file is measured, and as code, tests, docs or tooling.
 * classify_path lower-cases the name and folders, tries the exclusions first and then the
 * categories in a fixed order, where the first match wins; std::nullopt means that the file is
 * left out. The tables hold lower-case entries because they are compared with lower-cased text.
 * For files without an extension, may_be_script tells whether the first line is worth reading, and
 * script_extension turns a "#!" line into an extension that the language table knows.
 */
#include "paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace dw {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for the negative values that bytes
// above 127 can have as a plain char.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Gives the folders without the file name: "src/net/tcp.cc" gives "src" and "net", and a path
// without a slash gives an empty list.
std::vector<std::string> folders_of(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = path.find('/', start)) != std::string_view::npos; start = slash + 1)
    parts.emplace_back(path.substr(start, slash - start));
  return parts;
}

std::string file_name(std::string_view path) {
  size_t slash = path.rfind('/');
  return lower(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Takes what follows the last dot, without the dot: "a.tar.gz" gives "gz". A dot in first place
// starts a hidden file's name and not an extension, so ".gitignore" gives "".
std::string extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
}

bool ends_with(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
bool starts_with(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Compares whole strings. The count in each array's type has to equal its number of entries: with
// too high a count the rest would be empty strings, and those would match a file that has no
// extension.
template <size_t N>
bool one_of(const std::string& s, const std::array<std::string_view, N>& set) {
  return std::find(set.begin(), set.end(), s) != set.end();
}

bool any_folder(const std::vector<std::string>& folders, auto&& pred) {
  return std::any_of(folders.begin(), folders.end(), pred);
}

// Names ending in ".lock" are caught by generated_name too; the others, such as "go.sum" or
// "package-lock.json", are left out only through this list.
constexpr std::array<std::string_view, 22> kLockFiles = {
    "cargo.lock", "package-lock.json", "npm-shrinkwrap.json", "yarn.lock", "pnpm-lock.yaml", "poetry.lock",
    "pipfile.lock", "gemfile.lock", "composer.lock", "go.sum", "flake.lock", "bun.lockb", "mix.lock",
    "podfile.lock", "packages.lock.json", "pubspec.lock", "uv.lock", "pdm.lock", "deno.lock", "gradle.lockfile",
    "cabal.project.freeze", "conan.lock"};

// These match at any depth, so "src/deps/zip.c" is left out just as "deps/zip.c" is.
constexpr std::array<std::string_view, 16> kVendoredFolders = {
    "vendor", "vendored", "third_party", "third-party", "thirdparty", "node_modules", "external", "externals",
    "bower_components", ".yarn", "extern", "deps", "site-packages", "__pycache__", ".venv", "venv"};

constexpr std::array<std::string_view, 8> kGeneratedFolders = {
    "dist", "build", "out", "target", "generated", "gen", "_build", ".next"};

// Checked before the test folders, so "tests/fixtures/a.py" is left out instead of counting as a
// test.
constexpr std::array<std::string_view, 14> kTestDataFolders = {
    "fixtures", "fixture", "testdata", "test_data", "test-data", "__snapshots__", "snapshots", "golden",
    "goldens", "testfiles", "test_files", "corpus", "expected", "samples"};

constexpr std::array<std::string_view, 12> kTestFolders = {
    "test", "tests", "spec", "specs", "__tests__", "testing", "e2e", "integration_tests", "unittests",
    "bench", "benches", "benchmarks"};

// Only the first folder of a path is compared with these: "docs/conf.py" is documentation, while
// "src/docs/conf.py" is code.
constexpr std::array<std::string_view, 6> kDocFolders = {"doc", "docs", "documentation", "man", "examples",
                                                         "example"};

constexpr std::array<std::string_view, 12> kToolingFolders = {
    ".github", ".gitlab", ".circleci", ".buildkite", "ci", "scripts", "script", "tools", "tooling", "cmake",
    ".devcontainer", ".husky"};

// A folder that only groups packages: the folder below it names the component.
constexpr std::array<std::string_view, 8> kContainerFolders = {"crates", "packages", "libs", "modules",
                                                               "components", "apps", "plugins", "services"};
// A top folder with one of these names gives no component name; its files belong to the main code,
// whose component is "".
constexpr std::array<std::string_view, 6> kMainFolders = {"src", "lib", "source", "sources", "pkg", "internal"};

struct LanguageByExtension {
  std::string_view ext, language;
};
// Searched from the top, and the first match wins. An extension listed here also keeps a file from
// counting as documentation because of its name. "h" counts as C, whatever the files around it
// are.
constexpr LanguageByExtension kCodeExtensions[] = {
    {"rs", "rust"},        {"c", "c"},           {"h", "c"},            {"cc", "cpp"},
    {"cpp", "cpp"},        {"cxx", "cpp"},       {"c++", "cpp"},        {"hpp", "cpp"},
    {"hh", "cpp"},         {"hxx", "cpp"},       {"ipp", "cpp"},        {"inl", "cpp"},
    {"py", "python"},      {"pyi", "python"},    {"js", "javascript"},  {"mjs", "javascript"},
    {"cjs", "javascript"}, {"jsx", "javascript"}, {"ts", "typescript"}, {"mts", "typescript"},
    {"cts", "typescript"}, {"tsx", "typescript"}, {"go", "go"},         {"java", "java"},
    {"cs", "csharp"},      {"rb", "ruby"},       {"rake", "ruby"},      {"php", "php"},
    {"sh", "shell"},       {"bash", "shell"},    {"zsh", "shell"},      {"r", "r"},
    {"kt", "kotlin"},      {"kts", "kotlin"},    {"swift", "swift"},    {"scala", "scala"},
    {"m", "objective-c"},  {"mm", "objective-c"}, {"lua", "lua"},       {"pl", "perl"},
    {"pm", "perl"},        {"hs", "haskell"},    {"ml", "ocaml"},       {"mli", "ocaml"},
    {"ex", "elixir"},      {"exs", "elixir"},    {"erl", "erlang"},     {"clj", "clojure"},
    {"dart", "dart"},      {"zig", "zig"},       {"nim", "nim"},        {"jl", "julia"},
    {"fs", "fsharp"},      {"vb", "visual basic"}, {"groovy", "groovy"}, {"sql", "sql"},
    {"vue", "vue"},        {"svelte", "svelte"}, {"css", "css"},        {"scss", "css"},
    {"less", "css"},       {"html", "html"},     {"htm", "html"},       {"glsl", "glsl"},
    {"vert", "glsl"},      {"frag", "glsl"},     {"wgsl", "wgsl"},      {"proto", "protobuf"},
    {"ps1", "powershell"}, {"fish", "shell"},    {"asm", "assembly"},   {"s", "assembly"},
    {"f90", "fortran"},    {"cu", "cuda"},       {"sol", "solidity"},   {"elm", "elm"},
    {"v", "verilog"},      {"vhd", "vhdl"},      {"d", "d"},            {"cr", "crystal"}};

constexpr std::array<std::string_view, 11> kDocExtensions = {"md",  "markdown", "rst", "adoc", "asciidoc", "txt",
                                                             "org", "tex",      "pod", "rdoc", "textile"};
constexpr std::array<std::string_view, 12> kDocNames = {"readme", "changelog", "changes", "history", "news",
                                                        "authors", "contributors", "contributing", "todo",
                                                        "faq", "install", "code_of_conduct"};

constexpr std::array<std::string_view, 19> kToolingExtensions = {
    "json", "yml", "yaml", "toml", "ini", "cfg", "conf", "cmake", "mk", "gradle", "xml", "props",
    "targets", "csproj", "sln", "bzl", "nix", "editorconfig", "dockerfile"};
constexpr std::array<std::string_view, 30> kToolingNames = {
    "makefile", "gnumakefile", "cmakelists.txt", "dockerfile", "containerfile", "jenkinsfile", "rakefile",
    "gemfile", "procfile", "vagrantfile", "justfile", "meson.build", "build", "workspace", "build.bazel",
    "setup.py", "setup.cfg", "configure", "configure.ac", "makefile.am", ".gitignore", ".gitattributes",
    ".dockerignore", ".editorconfig", ".travis.yml", ".gitlab-ci.yml", ".gitmodules", ".npmrc",
    "tox.ini", "noxfile.py"};

// Generated or minified outputs, kept in the tree but written by a program.
bool generated_name(const std::string& name) {
  // The name arrives in lower case, so "Form.Designer.cs" matches ".designer.cs". The two find
  // calls look for a marker anywhere in the name, as in "model.g.dart".
  return ends_with(name, ".min.js") || ends_with(name, ".min.css") || ends_with(name, ".map") ||
         ends_with(name, ".pb.go") || ends_with(name, "_pb2.py") || ends_with(name, "_pb2_grpc.py") ||
         ends_with(name, ".pb.cc") || ends_with(name, ".pb.h") || name.find(".generated.") != std::string::npos ||
         name.find(".g.") != std::string::npos || ends_with(name, ".designer.cs") || ends_with(name, ".lock");
}

// Matching the start of the name covers variants such as "license-mit" and "copying.lesser".
bool licence_name(const std::string& name) {
  for (std::string_view stem : {"license", "licence", "copying", "notice", "unlicense", "copyright", "patents"})
    if (starts_with(name, stem)) return true;
  return false;
}

// Test files named so by convention of their language (FooTest.java, FooTests.cs keep their case).
bool test_name(const std::string& name, std::string_view original) {
  std::string stem = name.substr(0, name.rfind('.'));
  std::string_view orig_stem = original.substr(0, original.rfind('.'));
  // Needs the original case: in lower case "Latest.java" would end in "test" just like
  // "FooTest.java". The length check keeps a bare "Test.java" from matching by this rule.
  bool camel_test = orig_stem.size() > 4 && (orig_stem.ends_with("Test") || orig_stem.ends_with("Tests"));
  return starts_with(name, "test_") || ends_with(stem, "_test") || ends_with(stem, "_tests") ||
         ends_with(stem, ".test") || ends_with(stem, ".spec") || ends_with(stem, "_spec") || camel_test ||
         starts_with(name, "conftest.");
}

}  // namespace

std::string language_of_path(std::string_view path) {
  std::string name = file_name(path);
  std::string ext = extension(name);
  for (const auto& e : kCodeExtensions)
    if (ext == e.ext) return std::string(e.language);
  // These two have no extension for the table to find. In classify_path they still end up as
  // tooling outside test folders, since kToolingNames lists them too.
  if (name == "rakefile" || name == "gemfile") return "ruby";
  return "";
}

std::optional<PathClass> classify_path(std::string_view path) {
  std::string name = file_name(path);
  std::string_view original_name = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  std::vector<std::string> original_folders = folders_of(path);
  std::vector<std::string> folders;
  for (const auto& f : original_folders) folders.push_back(lower(f));
  // Has to come before the categories: "package-lock.json" would otherwise count as tooling for
  // its extension, and "license.md" as documentation.
  if (one_of(name, kLockFiles) || licence_name(name) || generated_name(name)) return std::nullopt;
  if (any_folder(folders, [](const std::string& f) {
        return one_of(f, kVendoredFolders) || one_of(f, kGeneratedFolders) || f == "licenses" || f == "licences";
      }))
    return std::nullopt;
  bool in_tests = any_folder(folders, [](const std::string& f) { return one_of(f, kTestFolders); });
  bool test_data = any_folder(folders, [](const std::string& f) { return one_of(f, kTestDataFolders); }) ||
                   ends_with(name, ".snap") || ends_with(name, ".golden");
  if (test_data) return std::nullopt;

  std::string ext = extension(name);
  std::string language = language_of_path(path);
  bool tooling_name = one_of(name, kToolingNames) || one_of(ext, kToolingExtensions) || starts_with(name, "dockerfile");
  // A file is documentation by its extension, by its name up to the first dot ("readme.zh" gives
  // "readme"), or as a manual page such as "tool.1" or "tool.3".
  bool doc_name = one_of(ext, kDocExtensions) || (ext.empty() && one_of(name, kDocNames)) ||
                  one_of(name.substr(0, name.find('.')), kDocNames) || ext == "1" || ext == "3";
  bool in_docs = !folders.empty() && one_of(folders.front(), kDocFolders);
  bool in_tooling = any_folder(folders, [](const std::string& f) { return one_of(f, kToolingFolders); });

  // A known language or tooling name outweighs the signs of documentation: "history.cpp" matches
  // the name "history" and "cmakelists.txt" the extension "txt", yet neither is a document.
  if (doc_name && (!language.empty() || one_of(name, kToolingNames))) doc_name = false;
  // The language is asked first here, so "tests/setup.py" is a test although its name is in
  // kToolingNames. "tests/readme.md" is documentation, "tests/tox.ini" tooling, and
  // "tests/input.bin" is left out.
  if (in_tests || test_name(name, original_name)) {
    if (!language.empty()) return PathClass{Category::Tests, ""};
    if (doc_name) return PathClass{Category::Docs, ""};
    if (tooling_name) return PathClass{Category::Tooling, ""};
    return std::nullopt;  // data that tests read
  }
  if (doc_name) return PathClass{Category::Docs, ""};
  // Shell and PowerShell files are tooling wherever they lie outside tests. In a tooling folder so
  // are files of any known language and files without an extension, but "scripts/logo.png" is
  // neither and is left out below.
  bool tooling = tooling_name || language == "shell" || language == "powershell" ||
                 (in_tooling && (!language.empty() || ext.empty()));
  if (tooling) return PathClass{Category::Tooling, ""};
  if (language.empty()) {
    // Executable scripts without an extension under bin/ are tooling; other unknown files are data.
    if (!folders.empty() && folders.back() == "bin" && ext.empty()) return PathClass{Category::Tooling, ""};
    return std::nullopt;
  }
  // Comes after the tooling check, so "docs/build.sh" is tooling, while "examples/hello.rs" is
  // documentation.
  if (in_docs) return PathClass{Category::Docs, ""};

  // The component: a sub-package under a container folder, else the top folder, else the main code.
  std::string component;
  // The comparison uses lower case, but the component keeps the case of the path:
  // "crates/Net/src/tcp.rs" gives "Net". "crates/a.rs" has no second folder and falls to the next
  // line, which gives "crates". "src/a.cpp" and "a.cpp" give "".
  if (folders.size() >= 2 && one_of(folders[0], kContainerFolders)) component = original_folders[1];
  else if (!folders.empty() && !one_of(folders[0], kMainFolders)) component = original_folders[0];
  return PathClass{Category::Code, component};
}

// True for a file without an extension whose name does not already settle what it is, so that its
// first line has to tell.
bool may_be_script(std::string_view path) {
  std::string name = file_name(path);
  if (!extension(name).empty() || one_of(name, kToolingNames) || one_of(name, kDocNames) ||
      !language_of_path(path).empty())
    return false;
  // With ".sh" added the path has a known language, so only the exclusions can still refuse it:
  // "tools/run" passes, while "vendor/run" and "LICENSE" do not.
  return classify_path(std::string(path) + ".sh").has_value();
}

// "#!/usr/bin/env -S python3.11 -u" splits into four words; "env" and "-S" are skipped,
// "python3.11" loses its digits and dots, and "python" gives "py". A line without "#!", without a
// program or with an unknown one gives "".
std::string script_extension(std::string_view line) {
  if (!line.starts_with("#!")) return "";
  std::vector<std::string_view> words;
  // Starts behind "#!", so "#! /bin/sh" with a blank works too. The carriage return counts as a
  // blank; otherwise a line with a Windows ending would give the program "sh\r", which matches
  // nothing.
  for (size_t i = 2; i < line.size();) {
    size_t start = line.find_first_not_of(" \t\r", i);
    if (start == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    i = end;
  }
  auto base = [](std::string_view w) { return w.substr(w.rfind('/') == std::string_view::npos ? 0 : w.rfind('/') + 1); };
  size_t at = 0;
  if (!words.empty() && base(words[0]) == "env") {  // env [-S] [NAME=value...] program
    for (at = 1; at < words.size() && (words[at].starts_with("-") || words[at].find('=') != std::string_view::npos);)
      ++at;
  }
  // Reached with no words at all after "#!", or when "env" is followed only by options and
  // assignments.
  if (at >= words.size()) return "";
  std::string program(base(words[at]));
  while (!program.empty() && (std::isdigit(static_cast<unsigned char>(program.back())) || program.back() == '.'))
    program.pop_back();  // python3.11, pypy3
  // Compared with case kept, hence "Rscript". Each extension on the right is also in
  // kCodeExtensions; a new one has to be added there too, or language_of_path finds no language
  // for it.
  static const std::pair<std::string_view, std::string_view> kInterpreters[] = {
      {"sh", "sh"},     {"bash", "sh"},   {"dash", "sh"}, {"ksh", "sh"},      {"ash", "sh"},     {"mksh", "sh"},
      {"zsh", "zsh"},   {"fish", "fish"}, {"python", "py"}, {"pypy", "py"},   {"node", "js"},    {"nodejs", "js"},
      {"bun", "js"},    {"deno", "ts"},   {"ts-node", "ts"}, {"tsx", "ts"},   {"ruby", "rb"},    {"perl", "pl"},
      {"php", "php"},   {"Rscript", "r"}, {"lua", "lua"},   {"julia", "jl"},  {"elixir", "exs"}, {"groovy", "groovy"}};
  for (const auto& [name, ext] : kInterpreters)
    if (program == name) return std::string(ext);
  return "";
}

}  // namespace dw
