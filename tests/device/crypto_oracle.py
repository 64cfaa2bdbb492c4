#!/usr/bin/python3
"""Reference results for the cipher and firmware-container tests.

Independent of the program: AES from Python's cryptography package, PBKDF2
from hashlib, the container built and read with struct, zlib and uuid.

  aes FILE        lines "mode padding key iv plain" (hex, "-" for empty);
                  prints the ciphertext of each ("-" for empty)
  pbkdf2 FILE     lines "hash password salt iterations length" (hex);
                  prints the derived key
  build IN OUT [IN OUT ...] [--bad-padding] [--label HEX]
                  writes a container of each plain file IN to its OUT
  decrypt IN OUT  checks the container IN, writes its plain image to OUT and
                  prints its key and IV; exit 1 when a check fails
"""
import struct
import sys
import time
import uuid
import zlib

from cryptography.hazmat.primitives import padding as cpadding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

MAGIC = 0x759839E2
TRAILER = struct.Struct("<III16sII16sII")  # + 32 label bytes = 92


def unhex(field):
    return b"" if field == "-" else bytes.fromhex(field)


def pad(data, kind):
    n = (16 - len(data) % 16) % 16
    if kind == "zero":
        return data + bytes(n)
    if kind == "pkcs7":
        p = cpadding.PKCS7(128).padder()
        return p.update(data) + p.finalize()
    if kind == "iso":  # ISO/IEC 7816-4, always 1 to 16 bytes
        return data + b"\x80" + bytes(16 - len(data) % 16 - 1)
    return data


def mode(name, iv):
    return {
        "ecb": lambda: modes.ECB(),
        "cbc": lambda: modes.CBC(iv),
        "cfb": lambda: modes.CFB(iv),
        "ofb": lambda: modes.OFB(iv),
        "ctr": lambda: modes.CTR(iv),
    }[name]()


def encrypt(name, key, iv, data):
    e = Cipher(algorithms.AES(key), mode(name, iv)).encryptor()
    return e.update(data) + e.finalize()


def decrypt(name, key, iv, data):
    d = Cipher(algorithms.AES(key), mode(name, iv)).decryptor()
    return d.update(data) + d.finalize()


def aes_cases(path):
    for line in open(path):
        if not line.strip():
            continue
        m, p, key, iv, plain = line.split()
        data = unhex(plain) if m == "ctr" else pad(unhex(plain), p)
        out = encrypt(m, unhex(key), unhex(iv), data)
        print(out.hex() or "-")


def pbkdf2_cases(path):
    import hashlib
    for line in open(path):
        if not line.strip():
            continue
        h, pw, salt, count, length = line.split()
        print(hashlib.pbkdf2_hmac(h, unhex(pw), unhex(salt), int(count), int(length)).hex())


def key_of(a, b):
    return bytes((a[15 - i] + b[i]) & 0xFF for i in range(16))


def build(src, dst, bad_padding=False, label=b""):
    plain = open(src, "rb").read()
    a = uuid.uuid4().bytes
    b = uuid.uuid4().bytes
    padded = pad(plain, "pkcs7")
    if bad_padding:  # a last byte no padding can end in
        padded = padded[:-1] + b"\x11"
    cipher = encrypt("cbc", key_of(a, b), a, padded)
    trailer = TRAILER.pack(MAGIC, len(plain), len(cipher), a, zlib.crc32(plain), zlib.crc32(cipher), b, 1,
                           int(time.time()) & 0xFFFFFFFF)
    open(dst, "wb").write(cipher + trailer + label[:32].ljust(32, b"\0"))


def read_container(src):
    data = open(src, "rb").read()
    if len(data) < 92:
        raise SystemExit("short")
    cipher, trailer = data[:-92], data[-92:]
    magic, plain_size, cipher_size, a, plain_crc, cipher_crc, b, mark, _ = TRAILER.unpack(trailer[:60])
    if magic != MAGIC or cipher_size != len(cipher) or zlib.crc32(cipher) != cipher_crc or mark != 1:
        raise SystemExit("bad trailer")
    return cipher, a, b, plain_size, plain_crc


def decrypt_container(src, dst):
    cipher, a, b, plain_size, plain_crc = read_container(src)
    u = cpadding.PKCS7(128).unpadder()
    plain = u.update(decrypt("cbc", key_of(a, b), a, cipher)) + u.finalize()
    if len(plain) != plain_size or zlib.crc32(plain) != plain_crc:
        raise SystemExit("bad image")
    open(dst, "wb").write(plain)
    print(key_of(a, b).hex(), a.hex())


def main(argv):
    cmd = argv[1]
    if cmd == "aes":
        aes_cases(argv[2])
    elif cmd == "pbkdf2":
        pbkdf2_cases(argv[2])
    elif cmd == "build":
        label = b""
        files = argv[2:]
        if "--label" in files:
            at = files.index("--label")
            label = bytes.fromhex(files[at + 1])
            del files[at:at + 2]
        bad = "--bad-padding" in files
        files = [f for f in files if f != "--bad-padding"]
        for src, dst in zip(files[0::2], files[1::2]):
            build(src, dst, bad, label)
    elif cmd == "decrypt":
        decrypt_container(argv[2], argv[3])
    else:
        raise SystemExit("unknown command " + cmd)


if __name__ == "__main__":
    main(sys.argv)
