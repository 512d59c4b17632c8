#!/usr/bin/env python3
"""Fills the unfinished messages of a .ts file from a JSON map of source text to translation.

    scripts/fill_translations.py translations/rainquill_en.ts map.json

Messages whose source is not in the map stay unfinished; finished ones are left alone. A message
with %n takes a list, one text per plural form, or one text for them all."""
import json
import sys
import xml.etree.ElementTree as ET

ts_path, map_path = sys.argv[1], sys.argv[2]
translations = json.load(open(map_path, encoding="utf-8"))
tree = ET.parse(ts_path)
missing = []
for message in tree.getroot().iter("message"):
    source = message.find("source").text or ""
    translation = message.find("translation")
    if translation.get("type") != "unfinished":
        continue
    if source in translations:
        value = translations[source]
        forms = translation.findall("numerusform")
        if forms:
            # A message with %n has a form per plural; a single text serves them all.
            values = value if isinstance(value, list) else [value] * len(forms)
            for form, text in zip(forms, values):
                form.text = text
        else:
            translation.text = value
        del translation.attrib["type"]
    else:
        missing.append(source)
tree.write(ts_path, encoding="utf-8", xml_declaration=True)
for source in missing:
    print("untranslated:", repr(source), file=sys.stderr)
