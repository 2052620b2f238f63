// Resource and command numbers shared by the resource script and the code.
#pragma once

// Icons and the tool bar's pictures
#define IDI_KELDRA 1
#define IDI_KELDRA_SMALL 2
#define IDB_TOOLBAR 1001

// File menu
#define IDM_NEW 1001
#define IDM_OPEN 1002
#define IDM_SAVE_AS 1003
#define IDM_SAVE 1004
#define IDM_CLEAR 1005
#define IDM_EXIT 1006
#define IDM_OPEN_WAD 1007
// The recent files at the bottom of the File menu, newest first
#define IDM_RECENT_1 1101
#define IDM_RECENT_8 1108
// Edit menu
#define IDM_EDIT_SELECTION 2001
#define IDM_DELETE_SELECTION 2002
#define IDM_FLIP 2003
#define IDM_UNDO 2004
#define IDM_REDO 2005
// Edit menu: the selection
#define IDM_SELECT_ALL 2010
#define IDM_SELECT_NONE 2011
#define IDM_INVERT_SELECTION 2012
// Edit menu: the clipboard
#define IDM_COPY 2020
#define IDM_CUT 2021
#define IDM_PASTE 2022
#define IDM_DUPLICATE 2023
// Edit menu: turning, mirroring and scaling the selection
#define IDM_ROTATE_CW 2030
#define IDM_ROTATE_CCW 2031
#define IDM_MIRROR_H 2032
#define IDM_MIRROR_V 2033
#define IDM_TRANSFORM 2034
#define IDM_MOVE_THINGS 2035
// Edit menu: reshaping linedefs
#define IDM_SPLIT_LINE 2040
#define IDM_JOIN_SECTORS 2041
#define IDM_MERGE_SECTORS 2042
#define IDM_MAKE_SECTOR 2043
// Build menu: the map check and its findings window
#define IDM_CHECK_MAP 2050
#define IDM_CHECK_SHOW 2051
#define IDM_CHECK_FIX 2052
#define IDM_CHECK_HIDE 2053
#define IDM_CHECK_UNHIDE 2054
#define IDM_CHECK_AGAIN 2055
#define IDM_CHECK_CLOSE 2056
// The findings window's list and the line under it
#define IDC_FINDINGS_LIST 2058
#define IDC_FINDINGS_SUMMARY 2059
// View menu: the 3D view, and the edits of what was clicked in it
#define IDM_VIEW3D 2060
#define IDM_VIEW3D_HIGH 2061
#define IDM_TEXTURE_LEFT 2062
#define IDM_TEXTURE_RIGHT 2063
#define IDM_TEXTURE_UP 2064
#define IDM_TEXTURE_DOWN 2065
#define IDM_TEXTURE_LEFT8 2066
#define IDM_TEXTURE_RIGHT8 2067
#define IDM_TEXTURE_UP8 2068
#define IDM_TEXTURE_DOWN8 2069
#define IDM_COPY_TEXTURE 2070
#define IDM_PASTE_TEXTURE 2071
#define IDM_PLAY_CAMERA 2072
// View menu
#define IDM_GRID_BUTTON 3000  // the tool bar button that opens the grid menu
#define IDM_GRID_NONE 3001
#define IDM_GRID_8 3002
#define IDM_GRID_16 3003
#define IDM_GRID_32 3004
#define IDM_GRID_64 3005
#define IDM_AXES 3006
#define IDM_BSP_LINES 3007
#define IDM_PVS_TEST 3008
// Build menu
#define IDM_BUILD 4001
#define IDM_PLAY 4002
#define IDM_BUILD_OPTIONS 4003
#define IDM_PLAY_OPTIONS 4004
// Build menu: play from a chosen place
#define IDM_PLAY_HERE 2080
// Settings menu
#define IDM_DEFAULT_TEXTURES 5001
#define IDM_DEFAULT_SECTOR 5002
#define IDM_MAP_SLOT 5003
#define IDM_GAME_EXECUTABLE 5004
// Help menu
#define IDM_HELP 6001
