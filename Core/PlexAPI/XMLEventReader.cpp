/*
 * Drives an expat parser over a document and forwards start and end tags to an XMLEventHandler.
 * ReadState, passed to expat as user data, links the callbacks to the parser and handler and
 * carries a handler's exception. The callbacks catch that exception and stop the parser, and
 * readXMLEvents rethrows it once XML_Parse has returned. A document type declaration also stops
 * the parser, so XML_Parse reports failure.
 */
#include "PlexAPI/XMLEventReader.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>

namespace korvessa::PlexAPI {

namespace {

struct ParserDeleter {
    void operator()(XML_Parser parser) const noexcept { XML_ParserFree(parser); }
};
using ParserHandle = std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter>;

struct ReadState {
    XML_Parser parser = nullptr;
    XMLEventHandler* handler = nullptr;
    std::exception_ptr failure;  // a handler's exception, passed on after expat has returned
};

// Runs a handler call without letting an exception cross expat's C frames.
template <typename Call>
void deliver(ReadState& state, Call&& call) noexcept {
    try {
        // Any exception type is caught, because unwinding must not pass through expat's C frames.
        call();
    } catch (...) {
        state.failure = std::current_exception();
        // XML_FALSE makes the stop final, so XML_Parse returns an error instead of suspending.
        XML_StopParser(state.parser, XML_FALSE);
    }
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& state = *static_cast<ReadState*>(data);
    deliver(state, [&] {
        XMLAttributes map;
        // expat passes attributes as a null-terminated array of alternating names and values;
        // emplace keeps the first value if a name repeats.
        for (const XML_Char** pair = attributes; pair[0] != nullptr; pair += 2) map.emplace(pair[0], pair[1]);
        state.handler->startElement(name, map);
    });
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    auto& state = *static_cast<ReadState*>(data);
    deliver(state, [&] { state.handler->endElement(name); });
}

void XMLCALL onDoctype(void* data, const XML_Char* /*name*/, const XML_Char* /*systemId*/, const XML_Char* /*publicId*/,
                       int /*hasInternalSubset*/) {
    // Stopping here makes XML_Parse fail, so the caller sees the document as not well-formed.
    XML_StopParser(static_cast<ReadState*>(data)->parser, XML_FALSE);
}

}  // namespace

bool readXMLEvents(std::string_view document, XMLEventHandler& handler) {
    const ParserHandle parser(XML_ParserCreate(nullptr));
    // A null parser is reported as bad_alloc.
    if (!parser) throw std::bad_alloc();
    ReadState state{.parser = parser.get(), .handler = &handler, .failure = nullptr};
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), onStart, onEnd);
    XML_SetStartDoctypeDeclHandler(parser.get(), onDoctype);
    // Parameter entities are never read, in addition to the refusal of document type declarations.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    // expat takes lengths as int; feed large documents in pieces.
    constexpr std::size_t kPiece = 1 << 20;
    bool wellFormed = true;
    do {
        // Pieces of at most 1 MiB keep each length within int. A 2.5 MiB document is fed as 1, 1
        // and 0.5 MiB, and only the third call is marked final. An empty document still gets one
        // final call, which expat reports as not well-formed.
        const std::size_t length = std::min(document.size(), kPiece);
        const bool last = length == document.size();
        wellFormed = XML_Parse(parser.get(), document.data(), static_cast<int>(length), last ? XML_TRUE : XML_FALSE) ==
                     XML_STATUS_OK;
        document.remove_prefix(length);
    } while (wellFormed && !document.empty());
    // The handler's exception takes precedence over the well-formed flag, which is false after the
    // stop.
    if (state.failure) std::rethrow_exception(state.failure);
    return wellFormed;
}

}  // namespace korvessa::PlexAPI
