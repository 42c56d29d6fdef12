/*
 * Serves a pretend login host and game for the client under test. The login page lists the realm
 * table as buttons, shows the login query values the client sent, and sets a long-lived device
 * cookie when the request has none. Its script sends the chosen realm and the user name to the
 * game page. The game page finds the realm by wd_server, pads its title to a byte count given by
 * the caller, and runs a small canvas game whose link leads to the leave page and from there back
 * to the login page. Each {{NAME}} placeholder in a template is filled by html::Fill before
 * html::Document wraps the body with a title and style.
 */
#include <array>
#include <atomic>
#include <string>

#include "Html.h"
#include "Routes.h"

namespace {

// One realm on the login page: id is both the button's data-id and the value wd_server must equal
// exactly, and name is shown after it.
struct Realm {
    const char* id;
    const char* name;
    const char* state;  // css class of the status dot
};

// Button order follows this array. The first entry is the fallback of RealmOf, and S12 is the one
// the login script selects at start. Ids must stay unique, because the lookup returns the first
// match.
constexpr std::array<Realm, 12> kRealms = {{
    {"S1", "晨曦", "calm"},
    {"S2", "霜语", "calm"},
    {"S3", "赤焰", "busy"},
    {"S4", "幽林", "calm"},
    {"S5", "苍穹", "busy"},
    {"S6", "暮光", "calm"},
    {"S7", "龙脊", "busy"},
    {"S8", "星陨", "calm"},
    {"S9", "血月", "busy"},
    {"S10", "寒渊", "calm"},
    {"S11", "雷鸣", "busy"},
    {"S12", "永夜", "new"},
}};

// The game page of an unknown or missing server falls back to the first one.
const Realm& RealmOf(const std::string& id) {
    // Exact string equality, so "S1" never matches "S10". An empty or unknown id such as "S13"
    // runs past every entry.
    for (const Realm& realm : kRealms) {
        if (id == realm.id) {
            return realm;
        }
    }
    // Always S1 (晨曦), so the game page can render even without a valid wd_server.
    return kRealms.front();
}

// The values the client puts in the login address, shown so that a person can see them.
constexpr std::array<const char*, 8> kLoginQueryKeys = {
    "refer", "uid", "version", "installtime", "runcount", "curtime", "showlogintype", "regtimes"};

// The stage is 606 by 394 pixels and is centred by margins of minus half of each size (197 and
// 303). The page script scales from the same two numbers, so a change here must be matched in
// fit().
const char* const kLoginStyle = R"CSS(
html, body { overflow: hidden; }
#stage { position: absolute; left: 50%; top: 50%; width: 606px; height: 394px;
         margin: -197px 0 0 -303px; overflow: hidden; border: 1px solid var(--gold-lo);
         background: radial-gradient(circle at 84% 16%, rgba(255, 226, 160, .30) 0, rgba(255, 226, 160, .08) 9%, transparent 22%),
                     linear-gradient(#24132f 0%, #130b1c 55%, #07050a 100%);
         box-shadow: inset 0 0 0 3px #0b0710, inset 0 0 0 4px rgba(217, 178, 106, .35),
                     inset 0 0 60px rgba(0, 0, 0, .8); }
.hills { position: absolute; left: 0; bottom: 0; width: 606px; height: 170px; opacity: .9; }
.stars { position: absolute; left: 0; top: 0; width: 1px; height: 1px; border-radius: 50%;
         box-shadow: 212px 18px #fff9, 268px 44px #fff6, 331px 14px #fffa, 396px 52px #fff5,
                     446px 26px #fff8, 560px 70px #fff6, 300px 120px #fff4, 150px 96px #fff3,
                     588px 30px #fff7, 36px 300px #fff3, 580px 250px #fff3; }
.corner { position: absolute; width: 16px; height: 16px; border: 2px solid var(--gold); }
.tl { left: 6px; top: 6px; border-right: 0; border-bottom: 0; }
.tr { right: 6px; top: 6px; border-left: 0; border-bottom: 0; }
.bl { left: 6px; bottom: 6px; border-right: 0; border-top: 0; }
.br { right: 6px; bottom: 6px; border-left: 0; border-top: 0; }
header { position: relative; display: flex; align-items: center; gap: 10px; padding: 12px 22px 0; }
header .logo { font-size: 26px; line-height: 1; }
header .sub { font-size: 12px; color: var(--gold); letter-spacing: .5em; margin-top: 3px; }
main { position: relative; display: flex; gap: 12px; padding: 10px 22px 0; }
.card { padding: 10px 14px; }
.card h2 { margin: 0 0 6px; font-size: 13px; font-weight: normal; color: var(--gold-hi);
           letter-spacing: .3em; border-bottom: 1px solid var(--line); padding-bottom: 4px; }
#login { width: 214px; }
label { display: block; font-size: 12px; color: var(--gold); margin-top: 6px; }
input { display: block; width: 100%; height: 30px; margin-top: 3px; padding: 0 9px;
        color: var(--ink); font: 13px "Microsoft YaHei", "WenQuanYi Micro Hei", sans-serif;
        background: rgba(5, 3, 8, .75); border: 1px solid rgba(217, 178, 106, .35); border-radius: 3px;
        outline: none; }
input:focus { border-color: var(--gold-hi); box-shadow: 0 0 8px rgba(247, 225, 164, .3); }
#msg { height: 18px; margin-top: 4px; font-size: 12px; color: #ff8a7a; }
#login .btn { width: 100%; padding: 7px 0; }
.note { margin-top: 7px; font-size: 11px; color: var(--muted); text-align: center; }
#realms { flex: 1; }
.list { display: grid; grid-template-columns: repeat(3, 1fr); gap: 5px; }
.list button { height: 30px; padding: 0 6px; display: flex; align-items: center; gap: 5px;
               color: var(--ink); font: 12px "Microsoft YaHei", "WenQuanYi Micro Hei", sans-serif;
               background: rgba(8, 5, 12, .7); border: 1px solid rgba(217, 178, 106, .22);
               border-radius: 3px; cursor: pointer; }
.list button b { color: var(--gold-hi); font-weight: bold; min-width: 24px; text-align: left; }
.list button:hover { border-color: var(--gold); }
.list button.on { background: linear-gradient(rgba(217, 178, 106, .35), rgba(138, 100, 40, .25));
                  border-color: var(--gold-hi); box-shadow: 0 0 8px rgba(247, 225, 164, .35); }
.dot { width: 7px; height: 7px; border-radius: 50%; margin-left: auto; }
.calm { background: #58d68d; } .busy { background: #f0a04b; }
.new { background: #ff6b5a; box-shadow: 0 0 6px #ff6b5a; }
.legend { margin-top: 7px; font-size: 11px; color: var(--muted); display: flex; gap: 12px; }
.legend i { display: inline-block; width: 7px; height: 7px; border-radius: 50%; margin-right: 4px; }
footer { position: absolute; left: 30px; right: 30px; bottom: 9px; font-size: 10px; line-height: 13px;
         color: var(--muted); }
footer span { white-space: nowrap; }
footer b { color: #c9b68c; font-weight: normal; }
)CSS";

// {{REALMS}} and {{QUERY}} are filled per request. fit() scales by the smaller ratio: a 1212 by
// 394 window gives min(2, 1) = 1, so no transform is applied. On submit the user name and password
// must both be non-empty, but only wd_server, wd_entergame=1 and the encoded user name go into the
// address; the password is never sent.
const char* const kLoginBody = R"HTML(
<div id="stage">
  <svg class="hills" viewBox="0 0 606 170" preserveAspectRatio="none" aria-hidden="true">
    <path d="M0 110 L70 60 L120 95 L190 35 L250 90 L300 70 L360 100 L430 40 L490 88 L545 62 L606 95 L606 170 L0 170Z" fill="#1a1022"/>
    <path d="M0 140 L90 105 L160 128 L230 98 L330 132 L410 104 L500 130 L606 112 L606 170 L0 170Z" fill="#0f0914"/>
  </svg>
  <span class="stars"></span>
  <span class="corner tl"></span><span class="corner tr"></span>
  <span class="corner bl"></span><span class="corner br"></span>
  <header>
    <svg width="40" height="40" viewBox="0 0 40 40" aria-hidden="true">
      <defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">
        <stop offset="0" stop-color="#fff3c4"/><stop offset="1" stop-color="#9a6c2a"/></linearGradient></defs>
      <path d="M20 2 L36 10 V22 C36 31 28 37 20 39 C12 37 4 31 4 22 V10Z" fill="#1b1024" stroke="url(#g)" stroke-width="2"/>
      <path d="M20 9 L23 18 L31 18 L24.5 23 L27 31 L20 26 L13 31 L15.5 23 L9 18 L17 18Z" fill="url(#g)"/>
    </svg>
    <div><div class="logo">VELKORA</div><div class="sub">永夜王座 · 魔域远征</div></div>
  </header>
  <main>
    <form id="login" class="card" autocomplete="off">
      <h2>登录</h2>
      <label>用户名<input id="user" maxlength="24" placeholder="请输入用户名"></label>
      <label>密码<input id="pass" type="password" maxlength="32" placeholder="请输入密码"></label>
      <div id="msg"></div>
      <button class="btn" type="submit">进入游戏</button>
      <div class="note">新用户首次登录即自动注册</div>
    </form>
    <section id="realms" class="card">
      <h2>选择服务器</h2>
      <div class="list">{{REALMS}}</div>
      <div class="legend"><span><i class="calm"></i>流畅</span><span><i class="busy"></i>繁忙</span>
        <span><i class="new"></i>新服</span><span>已选：<b id="chosen"></b></span></div>
    </section>
  </main>
  <footer>{{QUERY}}</footer>
</div>
<script>
(function () {
  var stage = document.getElementById('stage');
  function fit() {
    var s = Math.min(innerWidth / 606, innerHeight / 394);
    stage.style.transform = s === 1 ? '' : 'scale(' + s + ')';
  }
  addEventListener('resize', fit);
  fit();
  var chosen = 'S12', buttons = document.querySelectorAll('.list button');
  function choose(id) {
    chosen = id;
    for (var i = 0; i < buttons.length; i++) {
      buttons[i].className = buttons[i].getAttribute('data-id') === id ? 'on' : '';
    }
    document.getElementById('chosen').textContent = id;
  }
  for (var i = 0; i < buttons.length; i++) {
    buttons[i].onclick = function () { choose(this.getAttribute('data-id')); };
  }
  choose(chosen);
  var user = document.getElementById('user'), msg = document.getElementById('msg');
  user.focus();
  document.getElementById('login').onsubmit = function (e) {
    e.preventDefault();
    var name = user.value.trim();
    if (!name) { msg.textContent = '请输入用户名'; user.focus(); return; }
    if (!document.getElementById('pass').value) { msg.textContent = '请输入密码'; return; }
    // The client reads the user name up to the end of the address, so it goes last.
    location.href = '/game/enter.php?wd_server=' + chosen + '&wd_entergame=1&wd_username=' +
        encodeURIComponent(name);
  };
})();
</script>
)HTML";

// The HUD keeps a fixed height of 44px and the canvas takes the remaining height. Its min-height
// of 0 lets the canvas shrink below its content size when the window gets smaller.
const char* const kGameStyle = R"CSS(
html, body { overflow: hidden; }
body { display: flex; flex-direction: column; }
.hud { flex: none; height: 44px; display: flex; align-items: center; gap: 22px; padding: 0 18px;
       background: linear-gradient(#221430, #120a19); border-bottom: 1px solid var(--line); }
.hud .logo { font-size: 20px; }
.realm { color: var(--gold); letter-spacing: .15em; }
.stat { color: var(--muted); } .stat b { color: var(--gold-hi); font-size: 16px; margin-left: 4px; }
.hint { color: var(--muted); font-size: 12px; }
.hud .who { margin-left: auto; color: var(--ink); }
.hud .btn { padding: 4px 14px; font-size: 13px; letter-spacing: .1em; }
canvas { flex: 1; display: block; width: 100%; min-height: 0; cursor: crosshair; }
)CSS";

// {{REALM}} and {{USER}} are filled by the game handler. A round lasts 60 seconds, and each
// frame's dt is capped at 50 ms so a paused tab does not jump the game ahead. The gem count is
// max(6, area / 90000); for example, a 1200 by 600 canvas gets 8 gems. A gem is rare with chance
// .15 and worth 50, otherwise 10. Touching a wisp costs 20 points, never going below 0.
const char* const kGameBody = R"HTML(
<div class="hud">
  <span class="logo">VELKORA</span><span class="realm">{{REALM}}</span>
  <span class="stat">得分<b id="score">0</b></span><span class="stat">时间<b id="time">60</b></span>
  <span class="stat">最高<b id="best">0</b></span>
  <span class="hint">方向键 / WASD 或按住鼠标移动 · 收集宝石 · 躲开红色幽魂</span>
  <span class="who">勇者 {{USER}}</span>
  <a class="btn" href="/game/leave.php?wd_returnlogin=1">返回登录</a>
</div>
<canvas id="field"></canvas>
<script>
(function () {
  var cv = document.getElementById('field'), g = cv.getContext('2d');
  var hero, gems, wisps, score, left, best = 0, keys = {}, aim = null, last = 0, running;
  function size() { cv.width = cv.clientWidth; cv.height = cv.clientHeight; }
  function rnd(a, b) { return a + Math.random() * (b - a); }
  function gem() {
    var rare = Math.random() < .15;
    return { x: rnd(30, cv.width - 30), y: rnd(30, cv.height - 30), v: rare ? 50 : 10,
             c: rare ? '#ffd966' : ['#6fd3ff', '#b98cff', '#7dffb0'][Math.floor(rnd(0, 3))] };
  }
  function wisp() { return { x: rnd(0, cv.width), y: 0, dx: rnd(-2, 2), dy: rnd(1, 2.5) }; }
  function start() {
    hero = { x: cv.width / 2, y: cv.height / 2 }; gems = []; wisps = [wisp(), wisp(), wisp()];
    score = 0; left = 60; running = true; aim = null;
    for (var i = 0; i < Math.max(6, cv.width * cv.height / 90000); i++) gems.push(gem());
  }
  function step(dt) {
    var vx = (keys.ArrowRight || keys.d ? 1 : 0) - (keys.ArrowLeft || keys.a ? 1 : 0);
    var vy = (keys.ArrowDown || keys.s ? 1 : 0) - (keys.ArrowUp || keys.w ? 1 : 0);
    if (aim && !vx && !vy) { vx = aim.x - hero.x; vy = aim.y - hero.y; if (Math.hypot(vx, vy) < 4) vx = vy = 0; }
    var n = Math.hypot(vx, vy) || 1, sp = 0.32 * dt;
    hero.x = Math.max(14, Math.min(cv.width - 14, hero.x + vx / n * sp));
    hero.y = Math.max(14, Math.min(cv.height - 14, hero.y + vy / n * sp));
    gems.forEach(function (o, i) {
      if (Math.hypot(o.x - hero.x, o.y - hero.y) < 24) { score += o.v; gems[i] = gem(); }
    });
    wisps.forEach(function (w) {
      w.x += w.dx * dt / 16; w.y += w.dy * dt / 16;
      if (w.x < 0 || w.x > cv.width) w.dx = -w.dx;
      if (w.y < 0 || w.y > cv.height) w.dy = -w.dy;
      if (Math.hypot(w.x - hero.x, w.y - hero.y) < 26) { score = Math.max(0, score - 20); w.y = 0; }
    });
    left -= dt / 1000;
    if (left <= 0) { left = 0; running = false; best = Math.max(best, score); }
  }
  function draw() {
    var bg = g.createRadialGradient(cv.width / 2, cv.height / 2, 0, cv.width / 2, cv.height / 2, Math.max(cv.width, cv.height) / 1.4);
    bg.addColorStop(0, '#2a1838'); bg.addColorStop(1, '#07050a');
    g.fillStyle = bg; g.fillRect(0, 0, cv.width, cv.height);
    g.strokeStyle = 'rgba(217,178,106,.06)';
    for (var x = 0; x < cv.width; x += 48) { g.beginPath(); g.moveTo(x, 0); g.lineTo(x, cv.height); g.stroke(); }
    for (var y = 0; y < cv.height; y += 48) { g.beginPath(); g.moveTo(0, y); g.lineTo(cv.width, y); g.stroke(); }
    gems.forEach(function (o) {
      g.fillStyle = o.c; g.shadowColor = o.c; g.shadowBlur = 14; g.beginPath();
      g.moveTo(o.x, o.y - 11); g.lineTo(o.x + 8, o.y); g.lineTo(o.x, o.y + 11); g.lineTo(o.x - 8, o.y); g.fill();
    });
    wisps.forEach(function (w) {
      g.fillStyle = '#c0392b'; g.shadowColor = '#ff3b2f'; g.shadowBlur = 20;
      g.beginPath(); g.arc(w.x, w.y, 10, 0, 7); g.fill();
    });
    g.fillStyle = '#f7e1a4'; g.shadowColor = '#f7e1a4'; g.shadowBlur = 24;
    g.beginPath(); g.arc(hero.x, hero.y, 15, 0, 7); g.fill(); g.shadowBlur = 0;
    if (!running) {
      g.fillStyle = 'rgba(0,0,0,.6)'; g.fillRect(0, 0, cv.width, cv.height);
      g.fillStyle = '#f7e1a4'; g.textAlign = 'center'; g.font = '28px "WenQuanYi Micro Hei", sans-serif';
      g.fillText('本局得分 ' + score, cv.width / 2, cv.height / 2 - 10);
      g.font = '16px "WenQuanYi Micro Hei", sans-serif';
      g.fillText('按空格键或点击画面再来一局', cv.width / 2, cv.height / 2 + 26);
    }
    document.getElementById('score').textContent = score;
    document.getElementById('time').textContent = Math.ceil(left);
    document.getElementById('best').textContent = best;
  }
  function frame(t) {
    var dt = Math.min(50, t - (last || t)); last = t;
    if (running) step(dt);
    draw(); requestAnimationFrame(frame);
  }
  addEventListener('keydown', function (e) {
    keys[e.key.length === 1 ? e.key.toLowerCase() : e.key] = true;
    if (e.key === ' ' && !running) start();
  });
  addEventListener('keyup', function (e) { keys[e.key.length === 1 ? e.key.toLowerCase() : e.key] = false; });
  cv.addEventListener('mousemove', function (e) { if (e.buttons) aim = { x: e.offsetX, y: e.offsetY }; });
  cv.addEventListener('mousedown', function (e) { if (!running) start(); aim = { x: e.offsetX, y: e.offsetY }; });
  addEventListener('resize', size);
  size(); start(); requestAnimationFrame(frame);
})();
</script>
)HTML";

// Has no placeholders, so it is served unchanged. Its link goes back to the login page, which sees
// the stored cookie and does not set a new one.
const char* const kLeaveBody = R"HTML(
<div class="frame" style="max-width:520px;margin:12vh auto;text-align:center">
  <div class="card" style="padding:28px">
    <div class="logo" style="font-size:28px">VELKORA</div>
    <p>您已离开游戏，正在返回登录界面……</p>
    <p><a class="btn" href="/controller/client.php">重新登录</a></p>
  </div>
</div>
)HTML";

// Writes one button for each realm, carrying the data-id that the page script reads on click. Ids,
// names and states are inserted without escaping because they come only from the constant table.
// For example, S3 becomes <button type="button" data-id="S3"><b>S3</b>赤焰<span class="dot
// busy"></span></button>.
std::string RealmButtons() {
    std::string out;
    for (const Realm& realm : kRealms) {
        out += std::string("<button type=\"button\" data-id=\"") + realm.id + "\"><b>" + realm.id +
               "</b>" + realm.name + "<span class=\"dot " + realm.state + "\"></span></button>";
    }
    return out;
}

// Writes one span for each key, in the fixed key order, joined by " · ". The values come from the
// request, so each is escaped before it goes into the page. For example, ?uid=7 yields "refer=-"
// followed by "uid=7", with "-" for each of the other keys.
std::string QueryFooter(const httplib::Request& req) {
    std::string out;
    for (const char* key : kLoginQueryKeys) {
        // A missing key shows as "-", while a key that is present but empty shows as nothing. This
        // lets a reader tell the two cases apart.
        const std::string value = req.has_param(key) ? req.get_param_value(key) : "-";
        out += std::string(out.empty() ? "" : " · ") + "<span>" + key + "=<b>" +
               html::Escape(value) + "</b></span>";
    }
    // With no keys this would be empty, but the array always holds eight keys, so every footer has
    // eight spans.
    return out;
}

}  // namespace

// Registers three GET routes. gameTitleBytes is the smallest byte length the game page title may
// have; a value of 0 leaves the title as built.
void AddLoginHostPages(httplib::Server& server, std::size_t gameTitleBytes) {
    // Any Cookie header that contains "vlk_device=" anywhere counts as already known, so no new
    // cookie is set. A Max-Age of 31536000 seconds is 365 days.
    server.Get("/controller/client.php", [](const httplib::Request& req, httplib::Response& res) {
        // A lasting cookie, as a login host remembers the player's machine: the client is to
        // keep it across starts.
        if (req.get_header_value("Cookie").find("vlk_device=") == std::string::npos) {
            // A static counter shared by all requests for the life of the process. The atomic
            // increment keeps ids distinct even if handlers run at the same time: the first new
            // device gets d1, the next d2.
            static std::atomic<int> devices{0};
            res.set_header("Set-Cookie", "vlk_device=d" + std::to_string(++devices) +
                                             "; Max-Age=31536000; Path=/; HttpOnly");
        }
        // The footer reflects only this request's query, so each reload shows whatever the client
        // put in the address this time.
        html::Send(res, html::Document("Velkora 登录", kLoginStyle,
                                       html::Fill(kLoginBody, {{"REALMS", RealmButtons()},
                                                               {"QUERY", QueryFooter(req)}})));
    });
    // Captures gameTitleBytes by value so the handler still has it after AddLoginHostPages
    // returns.
    server.Get("/game/enter.php", [gameTitleBytes](const httplib::Request& req,
                                                   httplib::Response& res) {
        // A missing wd_server falls back like an unknown one, so this line never fails.
        const Realm& realm = RealmOf(req.get_param_value("wd_server"));
        // Taken raw here and escaped only when it is inserted into the page.
        const std::string user = req.get_param_value("wd_username");
        // size() counts bytes, not characters. Both 《 and 》 take more than one byte each, so this
        // title has fewer characters than bytes.
        std::string title = std::string("Tiv《Velkora》") + realm.id;
        // Pads only when the title is too short; a longer gameTitleBytes target gives, for
        // example, a title of exactly 100 bytes ending in a run of 'W'. A title already at or over
        // the limit is left as it is.
        if (title.size() < gameTitleBytes) {
            title.resize(gameTitleBytes, 'W');  // wide letters, the worst to lay out
        }
        // The realm text is inserted unescaped because it comes from the constant table, while the
        // user name is escaped because it comes from the address.
        html::Send(res,
                   html::Document(
                       title, kGameStyle,
                       html::Fill(kGameBody, {{"REALM", std::string(realm.id) + " " + realm.name},
                                              {"USER", html::Escape(user)}})));
    });
    // Ignores wd_returnlogin and any other parameter, and passes an empty style, so the page
    // relies only on what html::Document supplies.
    server.Get("/game/leave.php", [](const httplib::Request&, httplib::Response& res) {
        html::Send(res, html::Document("Velkora", "", kLeaveBody));
    });
}
