"""The report page: the viewer template with the document filled in, or a plain page of key figures.
Either way the document travels in <script type="application/json" id="doc">. Pages are put together
from UTF-8 bytes: the template is large, and as text it would be decoded, scanned and encoded again."""

import re

DOC_ELEMENT = re.compile(rb'<script\b[^>]*\bid="doc"[^>]*>\s*</script>', re.IGNORECASE)

# Characters no content may use to end the script element or confuse an HTML parser. In JSON they
# occur only inside strings, where the escapes mean the same.
ESCAPES = ((b"<", b"\\u003c"), (b">", b"\\u003e"), (b"&", b"\\u0026"),
           ("\u2028".encode(), b"\\u2028"), ("\u2029".encode(), b"\\u2029"))


def embeddable(doc):
    doc = doc.strip()
    for raw, escaped in ESCAPES:
        doc = doc.replace(raw, escaped)
    return doc


def doc_element(doc):
    return b'<script type="application/json" id="doc">' + embeddable(doc) + b"</script>"


def build(doc, template_path=None):
    """The page, from the document's bytes."""
    if template_path:
        with open(template_path, "rb") as f:
            template = f.read()
        found = DOC_ELEMENT.search(template)
        if found:
            return b"".join((template[:found.start()], doc_element(doc), template[found.end():]))
    return plain_page(doc)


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


PLAIN_STYLE = """
body { font: 16px/1.5 system-ui, sans-serif; margin: 3rem auto; max-width: 40rem; padding: 0 1rem; color: #222; }
th { text-align: left; font-weight: normal; color: #555; padding: .2rem 1.5rem .2rem 0; }
td { font-variant-numeric: tabular-nums; }
"""


def plain_page_policy():
    """Opened from disk, the page runs no script at all and only its own style, pinned by hash."""
    import base64
    import hashlib
    digest = base64.b64encode(hashlib.sha256(PLAIN_STYLE.encode()).digest()).decode()
    return f"default-src 'none'; style-src 'sha256-{digest}'; base-uri 'none'; form-action 'none'"


def plain_page(doc_bytes):
    import html  # only the plain page needs these, and importing them costs more than filling the template
    import json

    doc = json.loads(doc_bytes)
    repo = html.escape(str(doc.get("repo", "repository")))
    rows = "\n".join(f"<tr><th>{html.escape(k)}</th><td>{html.escape(v)}</td></tr>" for k, v in figure_rows(doc))
    head = f"""<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="{plain_page_policy()}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{repo} · Driftwork measurement</title>
<style>{PLAIN_STYLE}</style>
</head>
<body>
<h1>{repo}</h1>
<p>A Driftwork measurement. Drop this file on the Driftwork window to play it.</p>
<table>
{rows}
</table>
"""
    return head.encode() + doc_element(doc_bytes) + b"\n</body>\n</html>\n"
