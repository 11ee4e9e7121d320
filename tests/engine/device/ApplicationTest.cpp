// The application service and the desktop link opener: links are kept in
// order, the desktop opens only web and store links, and the opener gets the
// link as its one and only argument.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Application.h"
#include "engine/device/DesktopLinkOpener.h"

namespace {

using engine::Application;
using engine::DesktopLinkOpener;

// Checks two layers separately: Application, which records each link and passes it on to the
// opener it was built with, and DesktopLinkOpener, which judges a link by its scheme before it
// calls a launcher. The launcher is passed in as a function, so the desktop tests start no real
// process and can read the exact argument list instead. The fixture mutes and empties the shared
// log before each test, because some checks count its lines.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log().setEcho(false);
        engine::log().takeLines();
    }
};

// Stands in for the desktop opener and keeps what it was handed.
struct KeptLinks : engine::LinkOpener {
    // The opener is handed over as a unique_ptr, so the test keeps its own vector and lends it
    // here by reference. That vector must outlive the opener.
    explicit KeptLinks(std::vector<std::string>& out) : links(out) {}
    void open(const std::string& link) override { links.push_back(link); }
    std::vector<std::string>& links;
};

TEST_F(ApplicationTest, LinksAreKeptInOrderExactlyAsGiven) {
    Application app;
    EXPECT_EQ(app.identifier(), "com.rangeday.game");
    // The space in the third link would reveal any re-encoding, and the last entry repeats the
    // first to reveal any merging of duplicates.
    const std::vector<std::string> links = {"market://details?id=com.rangeday.game", "",
                                            "https://example.org/a b",
                                            "market://details?id=com.rangeday.game"};
    for (const std::string& l : links)
        app.openURL(l);
    EXPECT_EQ(app.openedLinks(), links) << "the empty link and repeats are kept too";

    std::vector<std::string> handed;
    Application withOpener({"com.example.other"}, std::make_unique<KeptLinks>(handed));
    EXPECT_EQ(withOpener.identifier(), "com.example.other");
    withOpener.openURL("https://example.org");
    withOpener.openURL("file:///etc/passwd");
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org", "file:///etc/passwd"}))
        << "the opener decides what it refuses";
    EXPECT_EQ(withOpener.openedLinks().size(), 2u);
}

TEST_F(ApplicationTest, QuitIsARequestTheMainLoopReads) {
    engine::World world;
    auto* app = world.addService(std::make_unique<Application>());
    EXPECT_FALSE(app->quitRequested());
    app->quit();
    // A whole frame passes between the request and the check, so the flag has to outlast a step.
    world.step(0.1);
    EXPECT_TRUE(app->quitRequested());
}

TEST_F(ApplicationTest, DesktopOpensOnlyWebAndStoreLinks) {
    struct Case {
        const char* link;
        bool opens;
    };
    // The refused links at the end each break a different rule: no colon at all, an empty scheme
    // before the colon, or a leading dash that a program could take for an option. HTTPS in
    // capitals shows that the scheme is matched without regard to case.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.rangeday.game", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"market://search?q=pub:Range Day Games", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"", false},
        {"example.org", false},
        {"--help", false},
        {":https", false},
        {"https", false},
    };
    std::vector<std::vector<std::string>> launched;
    DesktopLinkOpener opener([&](const std::vector<std::string>& argv, std::string*) {
        launched.push_back(argv);
        return true;
    });
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(engine::desktopMayOpen(c.link, &why), c.opens) << c.link;
        // The reason is filled in exactly when the link is refused; for an allowed link it stays
        // empty.
        EXPECT_EQ(why.empty(), c.opens) << c.link << ": " << why;
        size_t before = launched.size();
        // Emptied before each link, so that a refusal must leave exactly one line, found at index
        // 0.
        engine::log().takeLines();
        opener.open(c.link);
        EXPECT_EQ(launched.size(), before + (c.opens ? 1 : 0)) << c.link;
        if (!c.opens) {
            ASSERT_EQ(engine::log().lines().size(), 1u) << c.link;
            EXPECT_EQ(engine::log().lines()[0].text,
                      "not opening link '" + std::string(c.link) + "': " + why);
        }
    }
}

TEST_F(ApplicationTest, OpenerGetsTheLinkAsItsOnlyArgument) {
    // Words a shell would split or act on stay inside the one argument.
    const std::string tricky = "https://example.org/?q=a b;rm -rf ~&x=$(id)`id`|cat\n";
    EXPECT_EQ(engine::linkOpenerCommand(tricky), (std::vector<std::string>{"xdg-open", tricky}));

    std::vector<std::string> argv;
    DesktopLinkOpener opener([&](const std::vector<std::string>& a, std::string*) {
        argv = a;
        return true;
    });
    opener.open(tricky);
    EXPECT_EQ(argv, (std::vector<std::string>{"xdg-open", tricky}));

    // A launcher reports failure by returning false and writing its reason through the pointer;
    // the opener appends that text to its own log line.
    DesktopLinkOpener failing([](const std::vector<std::string>&, std::string* error) {
        *error = "xdg-open: No such file or directory";
        return false;
    });
    failing.open("https://example.org");
    ASSERT_FALSE(engine::log().lines().empty());
    EXPECT_EQ(engine::log().lines().back().text,
              "could not open link 'https://example.org': xdg-open: No such file or directory");
}

}  // namespace
