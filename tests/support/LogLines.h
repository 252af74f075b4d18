#pragma once
// Collects what reaches the log listeners (CLogOutput) while it lives, apart from what only goes to standard output.

#include "framework/core/LogOutput.h"

#include <string>

class CLogLines : public CLogOutputListener
{
public:
    void Output(CString const& text) override { Text += text.c_str(); }
    bool Contains(const std::string& part) const { return Text.find(part) != std::string::npos; }

    std::string Text;
};
