/*
 * Base64 with the standard alphabet and '=' padding, no line breaks.
 *
 * This file is also built into the device library, which reads the model
 * name of firmware images with the decoder; keep it free of other library
 * internals.
 */
#include "pelmo.h"

#include <stddef.h>

static const char alphabet[64] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',
                                  'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
                                  'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm',
                                  'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',
                                  '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '/'};

/* The 6-bit value of a character, or -1 outside the alphabet. */
static int value_of(char ch)
{
    const unsigned char c = (unsigned char)ch;
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

uint32_t yv_base64_encoded_size(uint32_t n)
{
    const uint64_t size = ((uint64_t)n + 2u) / 3u * 4u;
    return size > UINT32_MAX ? 0 : (uint32_t)size; /* 0 also when it cannot be represented */
}

uint32_t yv_base64_decoded_size(uint32_t n)
{
    return (uint32_t)(((uint64_t)n + 3u) / 4u * 3u);
}

/* Length without up to two trailing '=' when every character before them is
 * in the alphabet; -1 otherwise. */
static int32_t unpadded_length(const char *text, int32_t n)
{
    int32_t m = n;
    for (int pad = 0; pad < 2 && m > 0 && text[m - 1] == '='; ++pad)
        --m;
    for (int32_t i = 0; i < m; ++i)
        if (value_of(text[i]) < 0)
            return -1;
    return m;
}

int yv_base64_check(const char *text, int32_t n)
{
    if (!text || n <= 0)
        return 0;
    return unpadded_length(text, n) >= 0;
}

int32_t yv_base64_encode(const uint8_t *bytes, int32_t n, char *output, int32_t capacity)
{
    if (!bytes || !output || n <= 0 || capacity <= 0)
        return 0;
    const int64_t encoded = ((int64_t)n + 2) / 3 * 4;
    if (encoded > INT32_MAX || capacity < encoded)
        return 0;

    /* Fill from the last group backwards, reading each group before writing
     * it: this also works in place, with the bytes at the start of the output
     * buffer. */
    const int32_t groups = n / 3;
    const int32_t rest = n % 3;
    if (rest) {
        const size_t in = (size_t)groups * 3;
        const size_t out = (size_t)groups * 4;
        const uint32_t b0 = bytes[in];
        const uint32_t b1 = rest == 2 ? bytes[in + 1] : 0;
        output[out] = alphabet[b0 >> 2];
        output[out + 1] = alphabet[((b0 & 3u) << 4) | (b1 >> 4)];
        output[out + 2] = rest == 2 ? alphabet[(b1 & 15u) << 2] : '=';
        output[out + 3] = '=';
    }
    for (int32_t g = groups - 1; g >= 0; --g) {
        const size_t in = (size_t)g * 3;
        const size_t out = (size_t)g * 4;
        const uint32_t b0 = bytes[in];
        const uint32_t b1 = bytes[in + 1];
        const uint32_t b2 = bytes[in + 2];
        output[out] = alphabet[b0 >> 2];
        output[out + 1] = alphabet[((b0 & 3u) << 4) | (b1 >> 4)];
        output[out + 2] = alphabet[((b1 & 15u) << 2) | (b2 >> 6)];
        output[out + 3] = alphabet[b2 & 63u];
    }
    return (int32_t)encoded;
}

int32_t yv_base64_decode(const char *text, int32_t n, uint8_t *output, int32_t capacity)
{
    if (!text || !output || n <= 1 || capacity <= 0)
        return 0;
    const int32_t m = unpadded_length(text, n);
    if (m < 0 || m % 4 == 1)
        return 0;
    if ((int64_t)capacity < (int64_t)m * 6 / 8)
        return 0;

    int32_t produced = 0;
    uint32_t acc = 0;
    uint32_t bits = 0;
    for (int32_t i = 0; i < m; ++i) {
        acc = (acc << 6) | (uint32_t)value_of(text[i]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            if (produced < capacity)
                output[produced++] = (uint8_t)(acc >> bits);
            acc &= (1u << bits) - 1u;
        }
    }
    return produced;
}
