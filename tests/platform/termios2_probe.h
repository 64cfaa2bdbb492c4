#pragma once

#include <cstdint>

struct ProbedLine
{
    uint32_t outputSpeed = 0;
    bool bother = false;    // the rate is carried in outputSpeed only
    bool rawInput = false;  // no flow-control characters, no CR/LF translation
    bool rawOutput = false; // no output processing
    bool rawLocal = false;  // no echo, no line editing, no signals
    bool twoStopBits = false;
};

bool probeLine(int fd, ProbedLine *out);
