/// Numbers shared by the program and its resources: command ids, string ids, dialog controls.
#pragma once

// Menu commands
#define IDM_OPEN 1050
#define IDM_SAVE 1100
#define IDM_SAVEAS 1150
#define IDM_OPENPALETTE 1200
#define IDM_EXIT 1250
#define IDM_RECENT 1300
#define IDM_UNDO 2020
#define IDM_FILLZOOM 2050
#define IDM_FILLALL 2060
#define IDM_CHANGECOLOUR 2070
#define IDM_HELPCONTENTS 5050
#define IDM_HELPSEARCH 5100
#define IDM_ABOUT 5150
#define IDM_MOUSEHELP 5250

// String table (the texts are in resources.cpp)
#define IDS_REGISTERCLASS 1
#define IDS_CREATEWINDOW 2
#define IDS_HELPERROR 10
#define IDS_READERROR 11
#define IDS_WRITEERROR 12
#define IDS_OPENERROR 13
#define IDS_CREATEPALETTE 14
#define IDS_WRONGLENGTH 15
#define IDS_SYSTEMPALETTE 16
#define IDS_ALLOCERROR 17
#define IDS_PATHTOOLONG 18
#define IDS_CHANGEDONDISK 20
#define IDS_SAVEONPALETTE 21
#define IDS_SAVEINTERRUPTED 22
#define IDS_RECOVERED 30
#define IDS_RECOVERYFAILED 31

// About box controls
#define IDC_ABOUTTITLE 101
#define IDC_ABOUTNOTICE 102
#define IDC_ABOUTICON 103

// Help file and its context numbers
#define HELP_FILE "Vltrk01.hlp"
#define HELPID_OPEN 50
#define HELPID_SAVE 60
#define HELPID_SAVEAS 70
#define HELPID_EXIT 80
#define HELPID_MOUSEHELP 90
#define HELPID_FILLZOOM 140
#define HELPID_FILLALL 180
#define HELPID_CHANGECOLOUR 200
#define HELPID_OPENPALETTE 220
#define HELPID_UNDO 230
