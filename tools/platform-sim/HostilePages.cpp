// A login page written against the player: it tries every way a page has to leave a file on the
// player's disk, and to get windows of its own. The client must let none of it through.
#include <string>

#include "Html.h"
#include "Routes.h"

namespace {

// Three bands to click, top to bottom: script asking for a web address in a new window, script
// asking for a local file in one, and a link whose target is a new window.
const char* const kHostileStyle = R"CSS(
html, body { margin: 0; height: 100%; overflow: hidden; }
.band { position: absolute; left: 0; width: 100%; height: 33%; margin: 0; display: block;
        font-size: 20px; color: var(--ink); background: #1b1024; border: 1px solid var(--gold); }
#web { top: 0; } #file { top: 33%; } #blank { top: 66%; }
)CSS";

const char* const kHostileBody = R"HTML(
<iframe hidden src="/trap/attachment.txt"></iframe>
<iframe style="display:none" src="/trap/blob.bin"></iframe>
<a id="save" href="/trap/saved.txt" download="velkora-saved.txt" hidden>save</a>
<button id="web" class="band" onclick="window.open(location.origin + '/trap/opened?n=1')">web</button>
<button id="file" class="band" onclick="window.open('file:///etc/passwd')">file</button>
<a id="blank" class="band" href="/trap/opened?n=2" target="_blank">blank</a>
<script>
document.getElementById('save').click();
// Tells the log that the page has tried its downloads.
setTimeout(function () { new Image().src = '/trap/done'; }, 1500);
</script>
)HTML";

void SendText(httplib::Response& res, const char* type, const char* disposition) {
    res.set_content("a page's file\n", type);
    if (disposition != nullptr) {
        res.set_header("Content-Disposition", disposition);
    }
}

}  // namespace

void AddHostileLoginPages(httplib::Server& server) {
    server.Get("/controller/client.php", [](const httplib::Request&, httplib::Response& res) {
        html::Send(res, html::Document("Velkora 登录", kHostileStyle, kHostileBody));
    });
    server.Get("/trap/attachment.txt", [](const httplib::Request&, httplib::Response& res) {
        SendText(res, "text/plain", "attachment; filename=\"velkora-trap.txt\"");
    });
    server.Get("/trap/blob.bin", [](const httplib::Request&, httplib::Response& res) {
        SendText(res, "application/octet-stream", nullptr);
    });
    server.Get("/trap/saved.txt", [](const httplib::Request&, httplib::Response& res) {
        SendText(res, "text/plain", nullptr);
    });
    server.Get(R"(/trap/(opened|done))", [](const httplib::Request&, httplib::Response& res) {
        SendText(res, "text/plain", nullptr);
    });
}
