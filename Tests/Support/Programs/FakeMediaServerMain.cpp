// fake-media-server: the test fakes of the media server and the account service as a
// program, with a small demo library, so the application can be tried by hand.
//
//   fake-media-server [--port N] [--token TEXT]
//
// The media server listens on 127.0.0.1:N (default 32500), the account service on N+1;
// --port 0 takes free ports. It prints the addresses, the account token and the settings
// that point Korvessa at it, and runs until interrupted.

#include "Support/FakeAccountService.h"
#include "Support/FakeMediaServer.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

struct Options {
    int port = 32500;
    std::string token = "demo-account-token";
};

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (i + 1 >= argc) return false;
        if (argument == "--port") {
            options.port = std::atoi(argv[++i]);
            if (options.port < 0 || options.port > 65534) return false;
        } else if (argument == "--token") {
            options.token = argv[++i];
            if (options.token.empty()) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korvessa::testing;
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << "usage: fake-media-server [--port N] [--token TEXT]\n";
        return 2;
    }
    // Block the stop signals before the servers start their threads, then wait for one here.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        FakeMediaServer media("demo-server-token", FakeMediaLibrary::demo(), "fake-machine-1", options.port);
        FakeAccount demo = FakeAccountService::demoAccount();
        demo.homeUsers[1].serverTokens[media.machineIdentifier()] = "demo-kid-server-token";
        FakeAccountService account(options.token, demo, options.port == 0 ? 0 : options.port + 1);
        account.addServer(media, "Demo Server");
        const int64_t shareId = 900;
        account.mutate([&](FakeAccount& state) {
            state.shares.push_back({.id = shareId,
                                    .machineIdentifier = media.machineIdentifier(),
                                    .serverName = "Demo Server",
                                    .invitedId = 501,
                                    .invitedEmail = "ann@example.com",
                                    .username = "ann",
                                    .accessToken = "demo-share-token",
                                    .libraries = {{11, 1, "Films", "movie"}, {12, 2, "Shows", "show"}}});
        });

        std::cout << "Fake media server:    " << media.baseURL() << "  (machine identifier "
                  << media.machineIdentifier() << ")\n"
                  << "Fake account service: " << account.baseURL() << "\n"
                  << "Account token:        " << account.token() << "\n\n"
                  << "Point Korvessa at it with:\n"
                  << "  export KORVESSA_ACCOUNT_URL=" << account.baseURL() << "\n"
                  << "  export KORVESSA_CLIENTS_URL=" << account.baseURL() << "\n\n"
                  << "Press Ctrl-C to stop." << std::endl;
        int signal = 0;
        sigwait(&stopSignals, &signal);
    } catch (const std::exception& error) {
        std::cerr << "fake-media-server: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
