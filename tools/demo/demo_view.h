// The toolkit demo's view: every layout helper, widget, layer, icon and dialog of src/ui in one
// scrollable page, in the dark or light colour scheme (a toggle, or CORVO_DEMO_LIGHT=1 at start;
// CORVO_DEMO_DIALOG=1 opens the sample message dialog at start for screenshots). UI thread only;
// tools/demo/main.cpp hands it to the host as the window's view.
#pragma once

void demoView();
