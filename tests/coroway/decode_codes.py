#!/usr/bin/python3
"""Reads barcode PNG files back with the real decoders, a few at a time.

Usage: decode_codes.py REQUESTS OUT
  REQUESTS: a JSON list of {"png": path, "kind": "DM" | "QR"}
  OUT: written as a JSON list in the same order of
       {"text": decoded text or null, "first_codeword": int or null}
Data Matrix is read by dmtxread (text) and dmtxread -c (codewords; the first
data codeword is 234 for a reader-programming symbol); QR Code by
zbarimg --raw.
"""
import json
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def run(args):
    done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    return done.returncode, done.stdout


def decode(request):
    png = request["png"]
    if request["kind"] == "DM":
        rc, out = run(["dmtxread", "-N1", png])
        text = out.decode("utf-8", "surrogateescape") if rc == 0 else None
        rc, out = run(["dmtxread", "-N1", "-c", png])
        first = None
        if rc == 0:
            for line in out.decode("ascii", "replace").splitlines():
                if line.startswith("d:"):
                    first = int(line[2:])
                    break
        return {"text": text, "first_codeword": first}
    rc, out = run(["zbarimg", "--raw", "-q", png])
    if rc != 0:
        return {"text": None, "first_codeword": None}
    if out.endswith(b"\n"):
        out = out[:-1]  # zbarimg ends each symbol with a line feed
    return {"text": out.decode("utf-8", "surrogateescape"), "first_codeword": None}


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    with open(argv[0], encoding="utf-8") as f:
        requests = json.load(f)
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(decode, requests))
    with open(argv[1], "w", encoding="utf-8") as f:
        json.dump(results, f)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
