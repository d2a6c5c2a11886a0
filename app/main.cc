// torvik2pat: placeholder until the terminal console is in.
int main() { return 0; }
