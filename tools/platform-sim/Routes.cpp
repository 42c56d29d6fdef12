/*
 * Sends answer bodies with optional padding and byte-by-byte pacing, and picks the route set for
 * each host. SendBody is handed the BodyPacing that SimServer builds from each host's options, and
 * AddRoutes hands the same pacing on to the download and statistics routes.
 */
#include "Routes.h"

#include <memory>

void SendBody(httplib::Response& res, const std::string& body, const std::string& type,
              const BodyPacing& pacing) {
    // Padding comes first, so trickling also sends the spaces: "ok" with padTo 5 becomes "ok   ",
    // five bytes.
    std::string padded = body;
    if (padded.size() < pacing.padTo) {
        padded.resize(pacing.padTo, ' ');
    }
    // Without trickling, or with nothing to send, the whole body goes out at once.
    if (pacing.trickleMs <= 0 || padded.empty()) {
        res.set_content(padded, type);
        return;
    }
    // The provider's capture keeps the body alive for as long as httplib calls it. Each call waits
    // trickleMs and then writes one byte at offset, so ten bytes at 100 ms take about a second,
    // and a false from wait ends the answer.
    auto shared = std::make_shared<const std::string>(std::move(padded));
    res.set_content_provider(
        shared->size(), type,
        [shared, pacing](size_t offset, size_t, httplib::DataSink& sink) {
            if (!pacing.wait(pacing.trickleMs)) {
                return false;
            }
            return sink.write(shared->data() + offset, 1);
        });
}

void AddRoutes(Host host, httplib::Server& server, const Options& options,
               const BodyPacing& pacing) {
    switch (host) {
        case Host::Login:
            // The hostile pages are registered before the usual ones so that they take the login
            // page's place.
            if (options.hostileLogin) {
                AddHostileLoginPages(server);
            }
            AddLoginHostPages(server, options.gameTitleBytes);
            break;
        case Host::Download:
            AddDownloads(server, options, pacing);
            break;
        case Host::Stats:
            AddStatistics(server, pacing);
            break;
        case Host::Pay:
            AddPayPages(server);
            break;
        case Host::Site:
            AddSitePages(server);
            break;
        case Host::Forum:
            AddForumPages(server);
            break;
        case Host::Service:
            AddServicePages(server);
            break;
    }
}
