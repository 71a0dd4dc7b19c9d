#pragma once

class CommCore;

// Two buttons that queue many entries at once; the settings tab and the main window call them.

// "데이터 전체  전송": the five font images (data queue, "A,50,<image>" to "A,54,<image>"), the
// three counters ("w,1,무재해_1" …; not a counter whose start date config.ini holds in a form that
// could not be read, which is logged instead), the sensor when its GetMode is above 0
// ("w,7,온습도_1") and the display coordinates of the nine screens ("d,1,표출좌표_1" …).
void btnTxAllDataClick(CommCore& comm);

// The hidden "메모리 읽기 테스트": "r,5,2", "r,15,2", "r,25,2", "r,41,2" when the sensor is used,
// then "r,7,2" to "r,10,2".
void btnMemoryReadClick(CommCore& comm);
