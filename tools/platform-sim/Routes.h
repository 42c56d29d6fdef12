// What each host answers. Every page uses paths relative to its own host, so the pages work on
// whatever port the host listens.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>

#include "Hosts.h"
#include "Options.h"

// How a host sends the bodies of its answers: at once, or one byte every trickleMs, waiting with
// wait, which gives false once the stand-in stops.
struct BodyPacing {
    int trickleMs = 0;
    std::size_t padTo = 0;  // bodies shorter than this get spaces up to it
    std::function<bool(int ms)> wait;
};

// Answers with body, paced as the host is.
void SendBody(httplib::Response& res, const std::string& body, const std::string& type,
              const BodyPacing& pacing);

void AddRoutes(Host host, httplib::Server& server, const Options& options,
               const BodyPacing& pacing);

// Login host: the login page, the game page (its title padded to gameTitleBytes) and the page
// that leaves the game.
void AddLoginHostPages(httplib::Server& server, std::size_t gameTitleBytes);
// Login host, for --login-page hostile: a login page that tries downloads and new windows, and
// what it asks for; registered first, it stands in for the usual login page.
void AddHostileLoginPages(httplib::Server& server);
void AddPayPages(httplib::Server& server);
// The official site and its guides.
void AddSitePages(httplib::Server& server);
void AddForumPages(httplib::Server& server);
void AddServicePages(httplib::Server& server);
// Download host: the version file, signed with the test key unless told otherwise, and the
// upgrader. Throws std::runtime_error when a file or key named by the options cannot be read.
void AddDownloads(httplib::Server& server, const Options& options, const BodyPacing& pacing);
// Statistics host.
void AddStatistics(httplib::Server& server, const BodyPacing& pacing);
