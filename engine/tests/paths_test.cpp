/*
 * Checks the answers that path functions give from text alone: a file's category and component,
 * its language, whether its name may be a script's, and the extension that an interpreter line
 * stands for. The tests pass literal strings straight to those functions and compare the results
 * with expected values kept beside them. They share no state, so their order does not matter.
 */
#include "paths.h"

#include <gtest/gtest.h>

namespace dw {

TEST(Paths, ClassifiesUnitsByRole) {
  struct Case {
    const char* path;
    // No value means the path must come back unclassified; the component in that row is then not
    // compared.
    std::optional<Category> category;
    const char* component;
  };
  // Some rows settle which rule wins when a path fits several: scripts/release.py is Tooling
  // despite its .py, and tests/fixtures/input.py has no category despite its tests folder.
  const Case cases[] = {
      {"src/main.rs", Category::Code, ""},
      {"main.go", Category::Code, ""},
      {"crates/grep/src/lib.rs", Category::Code, "grep"},
      {"packages/ui/index.ts", Category::Code, "ui"},
      {"api/server.py", Category::Code, "api"},
      {"tests/test_api.py", Category::Tests, ""},
      {"pkg/foo_test.go", Category::Tests, ""},
      {"src/FooTest.java", Category::Tests, ""},
      {"web/app.spec.ts", Category::Tests, ""},
      {"README.md", Category::Docs, ""},
      {"docs/guide/intro.rst", Category::Docs, ""},
      {"CHANGELOG", Category::Docs, ""},
      {"examples/demo.py", Category::Docs, ""},
      {"CMakeLists.txt", Category::Tooling, ""},
      {"Makefile", Category::Tooling, ""},
      {".github/workflows/ci.yml", Category::Tooling, ""},
      {"scripts/release.py", Category::Tooling, ""},
      {"install.sh", Category::Tooling, ""},
      {"Cargo.toml", Category::Tooling, ""},
      {"Dockerfile", Category::Tooling, ""},
      {"Cargo.lock", std::nullopt, ""},
      {"package-lock.json", std::nullopt, ""},
      {"LICENSE", std::nullopt, ""},
      {"LICENSE-MIT.txt", std::nullopt, ""},
      {"vendor/lib/x.c", std::nullopt, ""},
      {"third_party/zlib/inflate.c", std::nullopt, ""},
      {"dist/bundle.min.js", std::nullopt, ""},
      {"tests/fixtures/input.py", std::nullopt, ""},
      {"tests/__snapshots__/a.snap", std::nullopt, ""},
      {"tests/data/sample.csv", std::nullopt, ""},
      {"assets/logo.svg", std::nullopt, ""},
      {"data/table.csv", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    auto got = classify_path(c.path);
    // ASSERT ends the test on a mismatch, because the comparisons below dereference both
    // optionals.
    ASSERT_EQ(got.has_value(), c.category.has_value()) << c.path;
    if (!got) continue;
    EXPECT_EQ(got->category, *c.category) << c.path;
    EXPECT_EQ(got->component, c.component) << c.path;
  }
}

TEST(Paths, NamesLanguages) {
  EXPECT_EQ(language_of_path("a/b.rs"), "rust");
  // The extension counts whatever its case, as with the R below.
  EXPECT_EQ(language_of_path("x.TSX"), "typescript");
  EXPECT_EQ(language_of_path("run.R"), "r");
  EXPECT_EQ(language_of_path("notes"), "");
}

TEST(Paths, ScriptsWithoutAnExtensionByTheirInterpreter) {
  // The interpreter's name decides once its folder, env's options and variable settings, and
  // version digits are set aside: python3.11 gives py. An interpreter without an entry, such as
  // awk, gives an empty text.
  const std::pair<const char*, const char*> lines[] = {
      {"#!/bin/sh", "sh"},
      {"#! /bin/bash -e", "sh"},
      {"#!/usr/bin/env python3", "py"},
      {"#!/usr/bin/python3.11 -u", "py"},
      {"#!/usr/bin/env -S node --no-warnings", "js"},
      {"#!/usr/bin/env LANG=C ruby", "rb"},
      {"#!/usr/bin/perl -w", "pl"},
      {"#!/usr/bin/env Rscript", "r"},
      {"#!/usr/bin/env awk -f", ""},
      {"#!/usr/bin/env", ""},
      {"# just a comment", ""},
      {"x = 1", ""},
  };
  for (const auto& [line, ext] : lines) EXPECT_EQ(script_extension(line), ext) << line;
  EXPECT_TRUE(may_be_script("compile"));
  EXPECT_TRUE(may_be_script("ci/release"));
  EXPECT_FALSE(may_be_script("run.py"));        // has an extension
  EXPECT_FALSE(may_be_script("Makefile"));      // has a kind of its own
  EXPECT_FALSE(may_be_script("LICENSE"));       // left out by its name
  EXPECT_FALSE(may_be_script("vendor/tool"));   // left out by its folder
}

}  // namespace dw
