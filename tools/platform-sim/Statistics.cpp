#include "Routes.h"

void AddStatistics(httplib::Server& server, const BodyPacing& pacing) {
    // The client never reads the answer; the request log keeps the query for the tests.
    server.Get("/controller/istat.controller.php",
               [pacing](const httplib::Request&, httplib::Response& res) {
                   SendBody(res, "ok\n", "text/plain; charset=utf-8", pacing);
               });
}
