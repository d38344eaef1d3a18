/*
 * Tests LayerRules: parsing, the reading of includes and the tree check, using small inline
 * tables, throw-away trees and the project's own layers.rules under BRINK_SOURCE_DIR. The
 * table-driven tests attach each case's name or pair to its EXPECT, so a failure says which case
 * broke. SourceTree builds a tree in the temporary directory and removes it both on creation and
 * on destruction. The last test checks the real source tree and reports each fault as a separate
 * failure.
 */
#include "tests/layering/LayerRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace rimo::test
{
namespace
{
    namespace fs = std::filesystem;

    // The project's source root, where layers.rules and the real tree are read from.
    const fs::path sourceRoot { BRINK_SOURCE_DIR };

    LayerRules projectRules()
    {
        // The first and last tests depend on this real table, so editing layers.rules can change
        // their outcome.
        std::ifstream in (sourceRoot / "layers.rules");
        std::ostringstream text;
        text << in.rdbuf();
        return LayerRules::parse (text.str());
    }

    // A throw-away source tree for the checker itself.
    class SourceTree
    {
    public:
        SourceTree()
            : root (fs::temp_directory_path() / ("brink-layers-" + std::to_string (::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
        {
            fs::remove_all (root);
        }

        ~SourceTree() { fs::remove_all (root); }

        void add (const std::string& path, const std::string& text)
        {
            // Parent folders are created as needed; "build/generated/Made.cpp" creates
            // build/generated.
            fs::create_directories ((root / path).parent_path());
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before check reads it.
            std::ofstream (root / path) << text;
        }

        const fs::path root;
    };
} // namespace

// The table as the layers are drawn: platform <- framework <- dsp <- host,
// framework <- gui <- editor, editor over dsp, host over gui and editor.
TEST (LayerRulesTest, AllowsTheLayersAsDrawnAndNothingElse)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool allowed;
    };

    // Each case expects the transitive result. For example, editor reaches framework through the
    // layers it uses, while gui never reaches editor because uses point only downward.
    const std::vector<Case> cases {
        { "platform", "platform", true },
        { "platform", "framework", false },
        { "framework", "platform", true },
        { "framework", "dsp", false },
        { "framework", "gui", false },
        { "dsp", "framework", true },
        { "dsp", "platform", true },
        { "dsp", "host", false },
        { "dsp", "gui", false },
        { "dsp", "editor", false },
        { "gui", "framework", true },
        { "gui", "platform", true },
        { "gui", "dsp", false },
        { "gui", "editor", false },
        { "gui", "host", false },
        { "editor", "gui", true },
        { "editor", "dsp", true },
        { "editor", "framework", true },
        { "editor", "host", false },
        { "host", "dsp", true },
        { "host", "editor", true },
        { "host", "gui", true },
        { "host", "platform", true },
        { "tests", "host", true },
        { "tests", "editor", true },
        { "bench", "host", true },
        { "resources", "platform", false },
    };

    // parse throws on a malformed real table, which fails the test before any case runs.
    const auto rules = projectRules();

    for (const auto& c : cases)
        EXPECT_EQ (rules.mayInclude (c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST (LayerRulesTest, RefusesMalformedTables)
{
    // Each table breaks exactly one rule. "framwork" names a folder that has no line, and the two
    // "dsp modules" lines repeat a folder in the modules table.
    const std::vector<std::string> tables {
        "dsp framework\nframework:\n", // no colon
        "dsp: framework\ndsp:\nframework:\n", // listed twice
        "dsp: framwork\nframework:\n", // a used folder without a rule
        "dsp:\ndsp juce: juce_core\n", // a line of no known kind
        "dsp:\ndsp modules of: juce_core\n", // another
        "dsp:\ndsp modules: juce_core\ndsp modules: juce_events\n", // modules listed twice
        "dsp modules: juce_core\n", // modules of a folder without a rule
    };

    for (const auto& table : tables)
        EXPECT_THROW (LayerRules::parse (table), std::invalid_argument) << table;
}

// A small table: a layer's modules pass to the layers that use it, never to those
// it uses.
TEST (LayerRulesTest, AllowsTheModulesOfALayerAndOfTheLayersItUses)
{
    struct Case
    {
        const char* name;
        const char* from;
        const char* module;
        bool allowed;
    };

    // Expected values follow reachability: top reaches middle and base, so it gets juce_core from
    // base; side reaches only itself; any has "*" for modules.
    const std::vector<Case> cases {
        { "its own module", "base", "juce_core", true },
        { "a module of a layer above", "base", "juce_graphics", false },
        { "a used layer's module", "middle", "juce_core", true },
        { "its own module beside a used layer's", "middle", "juce_graphics", true },
        { "the used layer's module, without a line of its own", "top", "juce_graphics", true },
        { "a module two layers down", "top", "juce_core", true },
        { "a module no layer names", "top", "juce_gui_basics", false },
        { "a layer beside the one with the module", "side", "juce_core", false },
        { "any module", "any", "juce_audio_plugin_client", true },
        { "a folder without a rule", "stray", "juce_core", false },
    };

    // top has no modules line but inherits modules from middle and base; base does not reach
    // middle, so it does not get juce_graphics.
    const auto rules = LayerRules::parse ("base:\n"
                                          "base modules: juce_core\n"
                                          "middle: base\n"
                                          "middle modules: juce_graphics\n"
                                          "top: middle\n"
                                          "side:\n"
                                          "any: side\n"
                                          "any modules: *\n");

    for (const auto& c : cases)
        EXPECT_EQ (rules.mayIncludeModule (c.from, c.module), c.allowed) << c.name;
}

TEST (LayerRulesTest, ReadsQuotedIncludesOnly)
{
    // Only the first two lines start with optional blanks before '#'. The commented include and
    // the one inside a string literal are not at a line start, and the angle include does not use
    // quotes.
    const std::string source = "#include \"dsp/Limiter.h\"\n"
                               "  #  include \"framework/values/Variant.h\" // why\n"
                               "#include <juce_core/juce_core.h>\n"
                               "// #include \"host/Commented.h\"\n"
                               "const char* text = \"#include \\\"host/InAString.h\\\"\";\n";

    EXPECT_EQ (LayerRules::quotedIncludes (source), (std::vector<std::string> { "dsp/Limiter.h", "framework/values/Variant.h" }));
}

TEST (LayerRulesTest, ReadsJuceModuleIncludesOnly)
{
    // <vector> and <JuceHeader.h> have no juce_ folder, the quoted juce_core path does not use
    // angle brackets, and the commented line does not start with '#'.
    const std::string source = "#include <juce_core/juce_core.h>\n"
                               "  #  include <juce_gui_basics/windows/juce_DialogWindow.h> // why\n"
                               "#include <vector>\n"
                               "#include <JuceHeader.h>\n"
                               "#include \"juce_core/Quoted.h\"\n"
                               "// #include <juce_events/juce_events.h>\n";

    EXPECT_EQ (LayerRules::juceModuleIncludes (source),
               (std::vector<std::string> { "juce_core/juce_core.h", "juce_gui_basics/windows/juce_DialogWindow.h" }));
}

TEST (LayerRulesTest, ReportsEveryKindOfFaultInATree)
{
    // Expected faults: dsp does not reach host; "Local.h" is absent at root;
    // "dsp/../host/Bridge.h" contains ".."; extra has no rule. platform and framework are clean.
    SourceTree tree;
    tree.add ("platform/Folders.h", "#pragma once\n");
    tree.add ("framework/Values.h", "#include \"platform/Folders.h\"\n");
    tree.add ("dsp/Gain.cpp", "#include \"framework/Values.h\"\n#include \"host/Bridge.h\"\n");
    tree.add ("host/Bridge.h", "#include \"Local.h\"\n#include \"dsp/../host/Bridge.h\"\n");
    tree.add ("extra/Stray.cpp", "\n");
    // CMakeCache.txt marks build as a build tree, so Made.cpp is not checked, though build has no
    // rule; .hidden is skipped because of its leading dot.
    tree.add ("build/CMakeCache.txt", "");
    tree.add ("build/generated/Made.cpp", "#include \"host/Bridge.h\"\n");
    tree.add (".hidden/Skipped.cpp", "#include \"host/Bridge.h\"\n");

    auto faults = LayerRules::parse ("platform:\nframework: platform\ndsp: framework\nhost: dsp\n").check (tree.root);
    // Directory iteration order is unspecified, so the faults are sorted before being compared.
    std::sort (faults.begin(), faults.end());

    EXPECT_EQ (faults, (std::vector<std::string> {
                           "dsp/Gain.cpp: dsp may not include \"host/Bridge.h\"",
                           "extra/Stray.cpp: folder extra has no layer rule",
                           "host/Bridge.h: \"Local.h\" is not root-relative",
                           "host/Bridge.h: \"dsp/../host/Bridge.h\" is not root-relative",
                       }));
}

TEST (LayerRulesTest, ReportsTheJuceModulesALayerMayNotIncludeInATree)
{
    struct Case
    {
        const char* name;
        const char* path;
        const char* include;
        bool allowed;
    };

    // dsp gets juce_events through platform; dsp does not reach gui, so juce_gui_basics is
    // refused; tests says "*" for both folders and modules.
    const std::vector<Case> cases {
        { "its own module", "platform/Folders.h", "juce_core/juce_core.h", true },
        { "a used layer's module", "dsp/Gain.cpp", "juce_events/juce_events.h", true },
        { "a module of a layer above", "platform/Paint.h", "juce_graphics/juce_graphics.h", false },
        { "a module of a layer beside", "dsp/Meter.cpp", "juce_gui_basics/juce_gui_basics.h", false },
        { "a header deep in a module", "gui/Window.h", "juce_gui_basics/windows/juce_DialogWindow.h", true },
        { "a module no layer names", "gui/Filter.cpp", "juce_dsp/juce_dsp.h", false },
        { "any module", "tests/HostTest.cpp", "juce_audio_plugin_client/juce_audio_plugin_client.h", true },
    };

    const auto rules = LayerRules::parse ("platform:\n"
                                          "platform modules: juce_core juce_events\n"
                                          "dsp: platform\n"
                                          "gui: platform\n"
                                          "gui modules: juce_graphics juce_gui_basics\n"
                                          "tests: *\n"
                                          "tests modules: *\n");

    for (const auto& c : cases)
    {
        // A fresh tree for each case, so check sees exactly one source and reports at most one
        // fault.
        SourceTree tree;
        tree.add (c.path, std::string ("#include <") + c.include + ">\n");
        const std::string path = c.path;
        // Built the way checkSource words it, for example "platform/Paint.h: platform may not
        // include <juce_graphics/juce_graphics.h>".
        const auto fault = path + ": " + path.substr (0, path.find ('/')) + " may not include <" + c.include + ">";

        EXPECT_EQ (rules.check (tree.root), c.allowed ? std::vector<std::string>() : std::vector<std::string> { fault }) << c.name;
    }
}

TEST (LayerRulesTest, EverySourceIncludesOnlyFromTheLayersItMayUse)
{
    // Build trees inside the source root hold a CMakeCache.txt and are skipped, so generated
    // sources do not show up here.
    const auto faults = projectRules().check (sourceRoot);

    // Each fault gets its own failure, so all of them appear in the output, not just a count.
    for (const auto& fault : faults)
        ADD_FAILURE() << fault;

    EXPECT_TRUE (faults.empty());
}

} // namespace rimo::test
