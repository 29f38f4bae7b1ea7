#include "names.h"

#include <cmath>

#include "cli.h"
#include "editing/option_boxes.h"
#include "editing/parameters.h"
#include "platform/numtext.h"

namespace lumivex::cli {

const BoxName kBoxNames[kBoxNameCount] = {
    {"lf.active", editing::kLfActive},      {"lf.soft_on", editing::kLfSoftOn},
    {"lf.soft_off", editing::kLfSoftOff},   {"sync", editing::kSync},
    {"snd.active", editing::kSndActive},    {"snd.soft_on", editing::kSndSoftOn},
    {"snd.soft_off", editing::kSndSoftOff}, {"bin_beat", editing::kBinBeat},
    {"snd_mod", editing::kSndMod},          {"dual_lfo", editing::kDualLfo},
    {"dual_bb", editing::kDualBb},          {"spcl_lf1", editing::kSpclLf1},
    {"spcl_snd", editing::kSpclSnd},        {"no_bf", editing::kNoBioFd},
    {"spcl_lf2", editing::kSpclLf2}};

int boxByName(const std::string& name) {
    for (const auto& b : kBoxNames) {
        if (platform::iequals(name, b.name)) return b.box;
    }
    return -1;
}

int paramByName(const std::string& name) {
    for (int p = 1; p < editing::kParamCount; ++p) {
        if (platform::iequals(name, editing::paramName(p))) return p;
    }
    return -1;
}

std::optional<std::string> typedDigits(int param, const std::string& value) {
    if (param == editing::kTime && value.find(':') != std::string::npos) {
        std::string left = value.substr(0, value.find(':'));
        std::string right = value.substr(value.find(':') + 1);
        auto m = parseNumber(left);
        auto s = parseNumber(right);
        if (!m || !s || *m < 0 || *s < 0) return std::nullopt;
        return platform::numberText(*m * 60 + *s, 10);
    }
    auto v = parseNumber(value);
    if (!v || *v < 0) return std::nullopt;
    // The brightness box takes no decimal point: "7.0" would be typed as 70.
    if (editing::paramType(param) == editing::ParamType::Brightness) {
        if (*v != std::floor(*v)) return std::nullopt;
    }
    return platform::numberText(*v, 10);
}

}  // namespace lumivex::cli
