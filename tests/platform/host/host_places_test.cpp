// The XDG homes: a variable's absolute path, else the default below HOME.
#include "platform/host/host_places.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// One XDG directory: the variable that moves it, and the path expected when that variable does not
// count.
struct XdgCase {
    const char* name;
    XdgHome home;
    const char* variable;
    const char* below; // the default below HOME
};

class XdgHomes : public testing::TestWithParam<XdgCase> {};

// The variable is unset first, so that a value inherited from the environment cannot decide the
// first check. It then changes twice within one process, so xdgHome has to read the environment on
// each call; a cached first answer would fail the last check. For Config the three answers are
// /home/p/.config, the same again, and /x/y.
TEST_P(XdgHomes, TakeAnAbsoluteValueElseTheDefault) {
    const XdgCase& place = GetParam();
    setenv("HOME", "/home/p", 1);
    unsetenv(place.variable);
    EXPECT_EQ(xdgHome(place.home), std::string("/home/p") + place.below);
    setenv(place.variable, "relative/place", 1);
    EXPECT_EQ(xdgHome(place.home), std::string("/home/p") + place.below) << "a relative value is ignored";
    setenv(place.variable, "/x/y", 1);
    EXPECT_EQ(xdgHome(place.home), "/x/y");
}

INSTANTIATE_TEST_SUITE_P(Homes, XdgHomes,
                         testing::Values(XdgCase{"Config", XdgHome::Config, "XDG_CONFIG_HOME", "/.config"},
                                         XdgCase{"Data", XdgHome::Data, "XDG_DATA_HOME", "/.local/share"},
                                         XdgCase{"State", XdgHome::State, "XDG_STATE_HOME", "/.local/state"},
                                         XdgCase{"Cache", XdgHome::Cache, "XDG_CACHE_HOME", "/.cache"}),
                         [](const testing::TestParamInfo<XdgCase>& info) { return std::string(info.param.name); });

} // namespace
