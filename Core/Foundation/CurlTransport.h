#pragma once

#include "Foundation/HttpTransport.h"

#include <memory>

namespace korvessa {

// HttpTransport on libcurl, for http and https addresses only.
//
// - TLS: the peer's certificate chain and host name are always verified against the system
//   CA store; there is no switch to turn that off.
// - Redirects are not followed: a 3xx answer is returned as it is, so a header such as
//   "X-Plex-Token" never travels on to a host the caller did not name.
// - Proxies: none. Connections go straight to the address's host, whatever proxy
//   variables the environment holds, so tokens do not pass through a proxy nobody chose
//   and loopback addresses in tests stay on loopback.
// - Connections are kept open and reused by later requests to the same host.
// - Nothing is logged, least of all a request's headers.
//
// Thread safety: one instance may be shared by any number of threads. Each send borrows an
// idle libcurl handle (with the connections it keeps) from a mutex-guarded pool, or makes a
// new one, and returns it afterwards; sends from several threads run in parallel.
class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;
    CurlTransport(CurlTransport&&) = delete;
    CurlTransport& operator=(CurlTransport&&) = delete;

protected:
    [[nodiscard]] HttpResponse perform(const HttpRequest& request, std::stop_token stop) override;

private:
    class HandlePool;
    std::unique_ptr<HandlePool> pool_;
};

}  // namespace korvessa
