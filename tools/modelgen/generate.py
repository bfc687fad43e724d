#!/usr/bin/env python3
"""Writes the scene models: <out>/<name>.obj and <name>.mtl for every model, and, with
--manifest, a list of each model's counts and groups for the loading test.

    generate.py OUTDIR [--manifest FILE] [--only NAME ...]
"""

import argparse
import os
import sys

# The generator runs from the source tree in tests; leave no bytecode there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from objfile import write_model  # noqa: E402
from models import table, lamp, apple, trumpet, cow, cessna, al, dolphins  # noqa: E402

BUILDERS = {
    'table': table.build, 'lamp': lamp.build, 'apple': apple.build,
    'trumpet': trumpet.build, 'cow': cow.build, 'cessna': cessna.build,
    'al': al.build, 'dolphins': dolphins.build,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('outdir')
    parser.add_argument('--manifest')
    parser.add_argument('--only', nargs='*')
    args = parser.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    manifest = []
    for name, build in BUILDERS.items():
        if args.only and name not in args.only:
            continue
        obj, mtl, entry = write_model(build())
        # Binary mode: the same bytes on every platform.
        with open(os.path.join(args.outdir, name + '.obj'), 'wb') as f:
            f.write(obj.encode('ascii'))
        with open(os.path.join(args.outdir, name + '.mtl'), 'wb') as f:
            f.write(mtl.encode('ascii'))
        manifest += entry
    if args.manifest:
        with open(args.manifest, 'wb') as f:
            f.write(("\n".join(manifest) + "\n").encode('ascii'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
