// The demo window's view: every toolkit helper on one page. UI thread; called by main.cpp each frame.
#pragma once

void demoView();
