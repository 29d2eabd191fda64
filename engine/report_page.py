"""The report page: the viewer template with the document filled in, or a plain page of key figures.
Either way the document travels in <script type="application/json" id="doc">."""

import html
import json
import re

DOC_ELEMENT = re.compile(r'<script\b[^>]*\bid="doc"[^>]*>\s*</script>', re.IGNORECASE)


def embeddable(doc_text):
    """JSON text that no content can use to end the script element or confuse an HTML parser.
    In JSON these characters occur only inside strings, where the escapes mean the same."""
    return (doc_text.strip().replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")
            .replace("\u2028", "\\u2028").replace("\u2029", "\\u2029"))


def doc_element(doc_text):
    return f'<script type="application/json" id="doc">{embeddable(doc_text)}</script>'


def build(doc_text, template_path=None):
    if template_path:
        with open(template_path, encoding="utf-8") as f:
            template = f.read()
        if DOC_ELEMENT.search(template):
            return DOC_ELEMENT.sub(lambda _m: doc_element(doc_text), template, count=1)
    return plain_page(doc_text)


def figure_rows(doc):
    sig, commits = doc.get("signature", {}), doc.get("commits", [])
    quality, correction = doc.get("quality", {}), doc.get("correction", {})
    first = commits[0]["t"][:10] if commits else ""
    last = commits[-1]["t"][:10] if commits else ""
    return [
        ("Commits", f"{len(commits):,}"),
        ("Span", f"{first} to {last} ({sig.get('days', 0)} days)"),
        ("Files measured", f"{len(doc.get('units', [])):,}"),
        ("Median gap between commits", f"{sig.get('gap_median', 0)} min"),
        ("Median commit size", f"{sig.get('size_median', 0)} lines"),
        ("Commits with tests and code", f"{round(100 * sig.get('tests_with_code', 0))} %"),
        ("White-space-only changes", f"{round(100 * sig.get('cosmetic', 0))} %"),
        ("Main language", quality.get("language") or "—"),
        ("Lines of code at the end", f"{quality.get('sloc', 0):,}"),
        ("Added code later rewritten", f"{round(100 * correction.get('rewrite_rate', 0))} %"),
    ]


def plain_page(doc_text):
    doc = json.loads(doc_text)
    repo = html.escape(str(doc.get("repo", "repository")))
    rows = "\n".join(f"<tr><th>{html.escape(k)}</th><td>{html.escape(v)}</td></tr>" for k, v in figure_rows(doc))
    return f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{repo} · Driftwork measurement</title>
<style>
body {{ font: 16px/1.5 system-ui, sans-serif; margin: 3rem auto; max-width: 40rem; padding: 0 1rem; color: #222; }}
th {{ text-align: left; font-weight: normal; color: #555; padding: .2rem 1.5rem .2rem 0; }}
td {{ font-variant-numeric: tabular-nums; }}
</style>
</head>
<body>
<h1>{repo}</h1>
<p>A Driftwork measurement. Drop this file on the Driftwork window to play it.</p>
<table>
{rows}
</table>
{doc_element(doc_text)}
</body>
</html>
"""
