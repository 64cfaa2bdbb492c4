#!/usr/bin/python3
"""Reads an INI file as Python's configparser does (no interpolation, key
case kept) and prints it as one JSON object: {section: {key: value}}.

Exits 1, saying why, when configparser refuses the file.
"""
import configparser
import json
import sys


def main(path):
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    try:
        with open(path, encoding="utf-8") as f:
            parser.read_file(f)
    except (configparser.Error, UnicodeDecodeError) as error:
        print(error)
        return 1
    print(json.dumps({name: dict(parser[name]) for name in parser.sections()}, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
