# Writes the README as a text file Windows editors show as it is: README.txt
# with CR LF line ends. cmake -DIN=README.md -DOUT=README.txt -P readme_text.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
