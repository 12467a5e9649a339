# The client's fixed configuration. Environment variables read at start can
# point a running client elsewhere (see src/base/appconfig.cpp); TLS verification is
# never switched off.
set(QV_OLD_BASE_URL "https://api.quorvin.example/pos" CACHE STRING "Base URL of the order API")
set(QV_NEW_BASE_URL "https://passport.quorvin.example/pos" CACHE STRING "Base URL of the login API")
set(QV_PUSH_HOST "push.quorvin.example" CACHE STRING "Push server host")
set(QV_PUSH_PORT "9001" CACHE STRING "Push server port")
set(QV_MACHINE_CODE "3f9a1c7e5b2d4086" CACHE STRING "Client machine code, 16 lowercase hex digits")
set(QV_APP_ID "8c1e5f2a9b7d4e60a3f1c2d5e7b9a046" CACHE STRING "Application id, 32 lowercase hex digits")
set(QV_SIGN_SALT "Qv7#pLm2!xR9@tK4z" CACHE STRING "Signing salt, 17 printable ASCII characters")
set(QV_NONCE "482913" CACHE STRING "Request nonce, six decimal digits")
set(QV_WEBSITE_URL "https://www.quorvin.example/" CACHE STRING "Vendor website opened from the login window")
