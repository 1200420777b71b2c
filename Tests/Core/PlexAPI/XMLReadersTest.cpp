/*
 * Checks two XML readers: one turns a shared-servers listing into PlexSharedServer records with
 * their sections, the other pulls a new managed user's id out of a response. Both are fed literal
 * documents, covering attribute parsing, element name case, partial or malformed input and
 * documents carrying a DOCTYPE declaration.
 */
#include "PlexAPI/CreateManagedUserXMLParser.h"
#include "PlexAPI/SharedServersXMLParser.h"

#include <gtest/gtest.h>

namespace {

using korvessa::PlexAPI::CreateManagedUserXMLParser;
using korvessa::PlexAPI::PlexSharedServer;
using korvessa::PlexAPI::SharedServersXMLParser;
using Section = PlexSharedServer::SharedSection;

TEST(SharedServersXMLParser, BuildsSharesWithTheirSectionsInDocumentOrder) {
    const auto servers = SharedServersXMLParser(R"(<?xml version="1.0" encoding="UTF-8"?>
<MediaContainer friendlyName="myPlex" machineIdentifier="m1" size="3">
  <Section id="99" key="0" shared="1"/>
  <SharedServer id="11" username="ann" email="ann@example.com" userID="501" invitedId="777" accessToken="t1"
                name="Den" machineIdentifier="m1" ownerId="1" invitedEmail="old@example.com">
    <Section id="101" key="1" title="Films" type="movie" shared="1"/>
    <Section key="2" title="Shows &amp; More" type="show" shared="true"/>
  </SharedServer>
  <SharedServer id="x12" invitedId="502" userID="abc" ownerId="no"/>
  <sharedserver id="13"/>
</MediaContainer>)")
                             .parse();
    // Only the two SharedServer elements count: the top-level Section and the lower-case
    // sharedserver are skipped.
    ASSERT_EQ(servers.size(), 2u);
    // Fields come from email and userID, not invitedEmail or invitedId; a Section without an id
    // gets 0, "&amp;" is decoded, and shared="true" reads as false while shared="1" reads as true.
    EXPECT_EQ(servers[0], (PlexSharedServer{11, "m1", "t1", "Den", 1, 501, "ann@example.com", "ann",
                                            std::vector<Section>{
                                                {101, "1", "Films", "movie", true},
                                                {0, "2", "Shows & More", "show", false},
                                            }}));
    // A non-numeric "userID" decides even when "invitedId" holds a number.
    EXPECT_EQ(servers[1], PlexSharedServer());
}

TEST(SharedServersXMLParser, KeepsTheSharesCompletedBeforeAFault) {
    const auto servers =
        SharedServersXMLParser(R"(<M><SharedServer id="1"/><SharedServer id="2"><Section id="3"/></M>)").parse();
    // The second SharedServer never closes, so parsing stops at the fault, but the first,
    // completed share is still returned.
    ASSERT_EQ(servers.size(), 1u);
    EXPECT_EQ(servers[0].id, 1);
    EXPECT_TRUE(SharedServersXMLParser("").parse().empty());
    EXPECT_TRUE(SharedServersXMLParser("not xml").parse().empty());
}

TEST(XMLReaders, RefuseDocumentTypeDeclarations) {
    const std::string entityBomb = R"(<?xml version="1.0"?>
<!DOCTYPE M [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<M><SharedServer id="1" name="&b;"/></M>)";
    const std::string external = R"(<?xml version="1.0"?>
<!DOCTYPE M SYSTEM "file:///etc/passwd"><M><user id="5"/></M>)";
    // Any DOCTYPE makes both readers give up, returning no shares and no id, even though the rest
    // of each document is well formed.
    EXPECT_TRUE(SharedServersXMLParser(entityBomb).parse().empty());
    EXPECT_EQ(CreateManagedUserXMLParser(external).parse(), std::nullopt);
}

TEST(CreateManagedUserXMLParser, TakesTheFirstNumericIdOfAUserElementInAnyCase) {
    // Elements named user match in any case, and ones without an id are passed over; a lone
    // non-numeric id yields nothing, "+9" reads as 9, and an id found before broken markup is
    // kept.
    const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
        {R"(<MediaContainer><User id="42" uuid="x"/></MediaContainer>)", 42},
        {R"(<r><user uuid="x"/><USER id="7"/><user id="8"/></r>)", 7},
        {R"(<r><user id="abc"/></r>)", std::nullopt},
        {R"(<r><user/><user id="+9"/></r>)", 9},
        {R"(<r><account id="5"/></r>)", std::nullopt},
        {R"(<r><user id="12"/><broken)", 12},
    };
    for (const auto& [xml, id] : cases) EXPECT_EQ(CreateManagedUserXMLParser(xml).parse(), id) << xml;
}

}  // namespace
