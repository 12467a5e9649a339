.PHONY: run test bench package
run:
	bash scripts/run.sh
test:
	bash scripts/test.sh
bench:
	bash bench/run.sh
package:
	bash scripts/package.sh
