// Resource ids of the frame application consumer.
#pragma once
#define IDR_MAINFRAME 128
