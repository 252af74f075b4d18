#!/usr/bin/env python3
"""Cuts excerpts of large XML files shipped by Debian packages and records what a conforming parser (Python's
expat-based ElementTree) reads from them, for XmlRealFilesTest.

Run from this folder: ./record_expected.py. Each excerpt is the file's own bytes up to the end of the Nth top-level
child, followed by the root's closing tag, so the prolog, document type and comments stay as they are.

The engine's reader is not a conforming parser: it trims text and keeps tabs and line ends in attribute values. The
recorded values are chosen to be ones where both must agree: texts are trimmed of space and 9-13 only, and values
holding a tab or line end are not recorded. Attribute defaults declared in a document type are not applied.
"""
import sys

sys.modules["_elementtree"] = None  # the pure-Python parser exposes expat's specified_attributes switch
import xml.etree.ElementTree as ET  # noqa: E402

SOURCES = [
    # name, source file (Debian package), closing tag of a top-level child, children kept, root closing tag
    ("xkb-base", "/usr/share/X11/xkb/rules/base.xml", "</model>", 60, "</modelList>\n</xkbConfigRegistry>"),
]
XML_NS = "{http://www.w3.org/XML/1998/namespace}"
BLANKS = " \t\n\r\x0b\x0c"


def local(name):
    if name.startswith(XML_NS):
        return "xml:" + name[len(XML_NS):]
    return name.split("}", 1)[1] if name.startswith("{") else name


def excerpt(source, child_end, count, root_end):
    data = open(source, "rb").read()
    if child_end == "/>":
        start = data.index(b"<iso_639_3_entry")  # skip the "/>" of declarations before the root
    else:
        start = data.index(b"]>") if b"<!DOCTYPE" in data[:4096] and b"[" in data[:4096] else 0
    position = start
    for _ in range(count):
        position = data.index(child_end.encode(), position) + len(child_end)
    return data[:position] + b"\n" + root_end.encode() + b"\n"


def plain(value):
    return value is not None and "\t" not in value and "\n" not in value and "\r" not in value


def record(name, data):
    # Only attributes written in the text: the engine applies no defaults from the document type.
    parser = ET.XMLParser()
    parser.parser.specified_attributes = True
    parser.feed(data)
    root = parser.close()
    lines = ["root\t" + local(root.tag)]
    by_tag = {}
    for element in root.iter():
        by_tag.setdefault(local(element.tag), []).append(element)
    lines.append("elements\t%d" % sum(len(v) for v in by_tag.values()))
    for tag in sorted(by_tag):
        elements = by_tag[tag]
        lines.append("count\t%s\t%d" % (tag, len(elements)))
        picks = sorted({0, len(elements) // 3, 2 * len(elements) // 3, len(elements) - 1})
        for index in picks:
            element = elements[index]
            for key in sorted(element.attrib):
                if plain(element.attrib[key]):
                    lines.append("attr\t%s\t%d\t%s\t%s" % (tag, index, local(key), element.attrib[key]))
            if len(element) == 0 and element.text is not None and element.text.strip(BLANKS):
                text = element.text.strip(BLANKS)
                if plain(text):
                    lines.append("text\t%s\t%d\t%s" % (tag, index, text))
        # Every value that came from a predefined entity reference.
        for index, element in enumerate(elements):
            for key in sorted(element.attrib):
                value = element.attrib[key]
                if index not in picks and plain(value) and any(c in value for c in "<>&\"'"):
                    lines.append("attr\t%s\t%d\t%s\t%s" % (tag, index, local(key), value))
    with open(name + ".expected", "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


for name, source, child_end, count, root_end in SOURCES:
    data = excerpt(source, child_end, count, root_end)
    with open(name + ".xml", "wb") as out:
        out.write(data)
    record(name, data)
