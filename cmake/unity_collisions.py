#!/usr/bin/env python3
"""Lists the sources that must stay out of a unity build (one compilation of many sources).

A source whose anonymous namespace defines a name that another source defines the same way, or
that a header declares, would clash with it once both share one compilation. Usage:
unity_collisions.py HEADER-FOLDER... -- SOURCE...; prints one source per line.
"""
import re
import sys


def anonymous_names(path):
    """Names declared at the top of the anonymous namespaces of a source (a rough, safe-side read)."""
    names, stack, pending = set(), [], None
    text = re.sub(r"//[^\n]*", "", open(path, errors="replace").read())
    for line in text.split("\n"):
        stripped = line.strip()
        if stack and stack[-1]:
            m = re.match(r"^(?:(?:static|inline|constexpr|const|struct|class|enum|using)\s+)*"
                         r"(?:[\w:<>,*&\s]+?\s+)?[*&]?(\w+)\s*(?:\(|=|\[|\{|;|:|$)", stripped)
            if m and m.group(1) not in ("if", "for", "while", "return", "switch", "case", "else", "do",
                                         "namespace", "template", "operator", "public", "private"):
                names.add(m.group(1))
        m = re.match(r"^namespace(\s+[\w:]+)?\s*$", stripped)
        if m:
            pending = "anonymous" if not m.group(1) else "named"
            continue
        for brace in re.finditer(r"namespace(\s+[\w:]+)?\s*\{|\{|\}", line):
            token = brace.group(0)
            if token == "}":
                if stack:
                    stack.pop()
            elif token.startswith("namespace"):
                stack.append(brace.group(1) is None)
            else:
                stack.append(pending == "anonymous")
                pending = None
    return names


def main(argv):
    split = argv.index("--")
    headers, sources = argv[:split], argv[split + 1:]
    header_words = set()
    for header in headers:
        header_words |= set(re.findall(r"\b\w+\b", re.sub(r"//[^\n]*", "", open(header, errors="replace").read())))
    declared = {source: anonymous_names(source) for source in sources}
    owners = {}
    for source, names in declared.items():
        for name in names:
            owners.setdefault(name, set()).add(source)
    apart = set()
    for source, names in declared.items():
        for name in names:
            if len(owners[name]) > 1 or name in header_words:
                apart.add(source)
    print("\n".join(sorted(apart)))


if __name__ == "__main__":
    main(sys.argv[1:])
