// The manual's list of checks is the checker's: every check, with its
// usual severity and whether it has a fix, and no check the checker lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "checks/map_check.h"

namespace {

TEST(CheckManualTest, TheManualListsEveryCheckWithItsSeverityAndFix) {
    std::ifstream in(std::string(KELDRA_TEST_DATA) + "/../../help/checks.html", std::ios::binary);
    ASSERT_TRUE(in) << "help/checks.html";
    std::stringstream text;
    text << in.rdbuf();
    const std::string page = text.str();
    // <tr><td><code>ID</code></td><td>SEVERITY</td><td>WHAT</td><td>FIX or -</td></tr>
    const std::regex row("<tr><td><code>([a-z-]+)</code></td><td>([^<]+)</td><td>[^\\n]*?<td>([^<]*)</td></tr>");
    std::map<std::string, std::string> listed;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), row); it != std::sregex_iterator(); ++it) {
        const std::string fix = (*it)[3] == "-" ? "no fix" : "a fix";
        EXPECT_TRUE(listed.emplace((*it)[1], std::string((*it)[2]) + ", " + fix).second)
            << "listed twice: " << (*it)[1];
    }
    const std::map<Severity, std::string> names = {
        {Severity::kError, "エラー"}, {Severity::kWarning, "警告"}, {Severity::kNote, "注意"}};
    std::map<std::string, std::string> checks;
    for (const CheckInfo& info : AllChecks()) {
        checks[info.id] = names.at(info.severity) + ", " + (*info.fix ? "a fix" : "no fix");
    }
    EXPECT_EQ(listed, checks);
}

}  // namespace
