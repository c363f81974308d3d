calvento_fuzz_target(ipv4_address LIBS parsers)
