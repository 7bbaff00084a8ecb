// Demo program entry: placeholder until the UI host lands.
int main() { return 0; }
