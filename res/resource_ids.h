/* Every resource id of the program, in one place: the Windows build's resource script includes
   this file, the Linux build's embedded table and the code that loads resources use the same
   names. Plain preprocessor definitions only, so that windres can read it. */
#ifndef VELKORA_RES_RESOURCE_IDS_H
#define VELKORA_RES_RESOURCE_IDS_H

/* Strings */
#define IDS_APP_TITLE 103
#define IDC_VELKORA 109 /* the window class name */

/* Login window */
#define IDB_LOGIN_CLOSE 134
#define IDB_LOGIN_CLOSE_HOVER 168
#define IDB_LOGIN_MINIMIZE 135
#define IDB_LOGIN_MINIMIZE_HOVER 169
#define IDB_LOGIN_KEYFILL 136 /* all colour key: the artwork behind shows through */
#define IDB_LOGIN_GUIDE 179
#define IDB_LOGIN_GUIDE_HOVER 180
#define IDB_LOGIN_PAY 173
#define IDB_LOGIN_PAY_HOVER 177
#define IDB_LOGIN_HOME 172
#define IDB_LOGIN_HOME_HOVER 176
#define IDB_LOGIN_SERVICE 174
#define IDB_LOGIN_SERVICE_HOVER 178
#define IDB_LOGIN_FORUM 171
#define IDB_LOGIN_FORUM_HOVER 175

/* The layered window behind the login window */
#define IDR_PNG_LOGIN_BACKGROUND 170

/* Game window */
#define IDB_GAME_TITLE_STRIP 148
#define IDB_GAME_ICON 140
#define IDB_GAME_CLOSE 138
#define IDB_GAME_CLOSE_HOVER 158
#define IDB_GAME_MINIMIZE 142
#define IDB_GAME_MINIMIZE_HOVER 161
#define IDB_GAME_RESTORE 141
#define IDB_GAME_RESTORE_HOVER 160
#define IDB_GAME_MAXIMIZE 143
#define IDB_GAME_MAXIMIZE_HOVER 162
#define IDB_GAME_TRAY 137
#define IDB_GAME_TRAY_HOVER 157
#define IDB_GAME_SETTINGS 147
#define IDB_GAME_SETTINGS_HOVER 165
#define IDB_GAME_FORUM 139
#define IDB_GAME_FORUM_HOVER 159
#define IDB_GAME_HOME 144
#define IDB_GAME_HOME_HOVER 163
#define IDB_GAME_PAY 145
#define IDB_GAME_PAY_HOVER 167
#define IDB_GAME_SERVICE 146
#define IDB_GAME_SERVICE_HOVER 164

/* The upgrade's progress window */
#define IDB_PROGRESS_PANEL 181
#define IDB_PROGRESS_TRACK 182
#define IDB_PROGRESS_FILL 183

/* Program icon (window class, notification area) */
#define IDI_MAIN 151

/* Menus: the game window's settings button and the notification area icon */
#define IDR_MENU_SETTINGS 149
#define IDR_MENU_TRAY 156

/* Menu commands */
#define ID_MENU_REFRESH 32774
#define ID_MENU_CLEARCACHE 32778
#define ID_TRAY_OPEN 32781
#define ID_TRAY_EXIT 32782

#endif /* VELKORA_RES_RESOURCE_IDS_H */
