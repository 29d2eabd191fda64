"""Source files of the generated repository, kept as a small model (units of functions and constants, each
function a list of statements) and rendered as valid code of its language. Edits change the model, never
the text, so every version of every file parses; rendering is stable, so a small edit is a small diff."""

VERBS = ["load", "parse", "merge", "count", "scale", "find", "build", "check", "apply", "flush", "split", "read"]
NOUNS = ["cache", "entry", "frame", "token", "range", "queue", "block", "index", "patch", "record", "node", "span"]
WORDS = ["keeps", "the", "value", "within", "bounds", "before", "each", "step", "so", "callers", "never", "see",
         "a", "stale", "result", "after", "reload"]
LANGUAGES = ["py", "js", "go", "rs", "c", "java"]


class Statement:
    """One statement: kind is "set", "call", "note", "if" or "loop"; blocks hold simple statements."""

    def __init__(self, kind, value=0, callee="", text="", body=None, alt=None):
        self.kind, self.value, self.callee, self.text = kind, value, callee, text
        self.body, self.alt = body or [], alt or []


class Unit:
    """A function (statements, optional doc comment) or a constant (value)."""

    def __init__(self, kind, name, value=0, body=None, doc=""):
        self.kind, self.name, self.value, self.body, self.doc = kind, name, value, body or [], doc


class SourceFile:
    def __init__(self, ext, module, classy, units):
        self.ext, self.module, self.classy, self.units = ext, module, classy, units


def snake(verb, noun, n):
    return f"{verb}_{noun}_{n}"


def camel(name):
    head, *rest = name.split("_")
    return head + "".join(w.capitalize() for w in rest)


def pascal(name):
    return "".join(w.capitalize() for w in name.split("_"))


def fn_name(ext, name):
    return name if ext in ("py", "rs", "c") else camel(name)


def const_name(ext, name):
    return name.upper() if ext in ("py", "rs", "java") else camel("k_" + name)


class Syntax:
    """How one language writes the few constructs the model has."""

    def __init__(self, ext):
        self.ext = ext
        self.braces = ext != "py"
        self.semi = ";" if ext in ("js", "rs", "c", "java") else ""
        self.line_comment = "#" if ext == "py" else "//"
        self.step = "\t" if ext == "go" else ("  " if ext in ("js", "java") else "    ")

    def comment(self, text):
        return f"/* {text} */" if self.ext == "c" else f"{self.line_comment} {text}"

    def cond(self, value):
        if self.ext in ("py", "go", "rs"):
            return f"a > {value} and b != 0" if self.ext == "py" else f"a > {value} && b != 0"
        return f"(a > {value} && b != 0)"

    def loop_head(self, value):
        return {"py": f"for i in range(b % {value + 2}):", "js": f"for (let i = 0; i < b % {value + 2}; i++) {{",
                "go": f"for i := 0; i < b%{value + 2}; i++ {{", "rs": f"for i in 0..(b % {value + 2}) {{",
                "c": f"for (int i = 0; i < b % {value + 2}; i++) {{",
                "java": f"for (int i = 0; i < b % {value + 2}; i++) {{"}[self.ext]

    def simple(self, st, owner):
        if st.kind == "set":
            return f"a = a + b * {st.value}{self.semi}" if st.value % 3 else f"b = b - {st.value + 1}{self.semi}"
        if st.kind == "call":
            return f"a = {owner}{fn_name(self.ext, st.callee)}(a, b){self.semi}"
        if st.kind == "step":
            return f"a = a + i{self.semi}" if self.ext != "rs" else "a = a + i;"
        return self.comment(st.text)

    def statement(self, st, depth, owner):
        pad = self.step * depth
        if st.kind in ("set", "call", "note", "step"):
            return [pad + self.simple(st, owner)]
        head = (f"if {self.cond(st.value)}" + (":" if not self.braces else " {")) if st.kind == "if" \
            else self.loop_head(st.value)
        out = [pad + head]
        for inner in st.body:
            out += self.statement(inner, depth + 1, owner)
        if st.kind == "if" and st.alt:
            out.append(pad + ("else:" if not self.braces else "} else {"))
            for inner in st.alt:
                out += self.statement(inner, depth + 1, owner)
        if self.braces:
            out.append(pad + "}")
        return out


def function_head(ext, name, classy, cls):
    n = fn_name(ext, name)
    return {"py": f"def {n}(self, a, b):" if classy else f"def {n}(a, b):",
            "js": f"{n}(a, b) {{" if classy else f"function {n}(a, b) {{",
            "go": f"func (s *{cls}) {n}(a, b int) int {{" if classy else f"func {n}(a, b int) int {{",
            "rs": f"pub fn {n}(mut a: i64, mut b: i64) -> i64 {{" if classy
            else f"fn {n}(mut a: i64, mut b: i64) -> i64 {{",
            "c": f"int {n}(int a, int b) {{",
            "java": f"int {n}(int a, int b) {{"}[ext]


def constant(ext, name, value, classy):
    n = const_name(ext, name)
    return {"py": f"{n} = {value}", "js": f"static {n} = {value};" if classy else f"const {n} = {value};",
            "go": f"var {n} = {value}", "rs": f"const {n}: i64 = {value};", "c": f"static const int {n} = {value};",
            "java": f"static final int {n} = {value};"}[ext]


def render_unit(syntax, unit, depth, classy, cls):
    pad = syntax.step * depth
    ext = syntax.ext
    if unit.kind == "const":
        return [pad + constant(ext, unit.name, unit.value, classy)]
    owner = "self." if ext == "py" and classy else ("this." if ext in ("js", "java") and classy else "")
    if ext == "go" and classy:
        owner = "s."
    if ext == "rs" and classy:
        owner = "Self::"
    out = [pad + syntax.comment(unit.doc)] if unit.doc else []
    out.append(pad + function_head(ext, unit.name, classy, cls))
    for st in unit.body:
        out += syntax.statement(st, depth + 1, owner)
    out.append(pad + syntax.step + "return a" + syntax.semi)
    if syntax.braces:
        out.append(pad + "}")
    return out


def render(src):
    """The file's text: a header the language needs, then its units, wrapped in a class where it has one."""
    syntax, ext = Syntax(src.ext), src.ext
    cls = pascal(src.module)
    head = {"py": [f'"""The {src.module.replace("_", " ")} module."""', ""],
            "js": ["'use strict';", ""], "go": [f"package {src.module.split('_')[0]}", ""],
            "rs": ["#![allow(dead_code)]", ""], "c": ["#include <stddef.h>", ""],
            "java": [f"package bench.{src.module.split('_')[0]};", ""]}[ext]
    classy = src.classy or ext == "java"
    depth = 1 if classy and ext in ("py", "js", "rs", "java") else 0
    out = list(head)
    if classy:
        out += {"py": [f"class {cls}:"], "js": [f"class {cls} {{"], "go": [f"type {cls} struct{{}}", ""],
                "rs": [f"pub struct {cls};", "", f"impl {cls} {{"], "c": [], "java": [f"public class {cls} {{"]}[ext]
    for i, unit in enumerate(src.units):
        if i:
            out.append("")
        out += render_unit(syntax, unit, depth, classy, cls)
    if classy and ext in ("js", "rs", "java"):
        out.append("}")
    return "\n".join(out) + "\n"
