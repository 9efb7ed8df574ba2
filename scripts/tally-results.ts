// Sums the JUnit reports of one test run into the final summary line.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2] ?? 'build/test-results';
let passed = 0;
let failed = 0;
for (const file of readdirSync(dir).filter((name) => name.endsWith('.xml'))) {
  const xml = readFileSync(join(dir, file), 'utf8');
  // A test case is either self-closing or has a body that may hold a failure.
  const cases = xml.match(/<testcase\b[^>]*?(?:\/>|>[\s\S]*?<\/testcase>)/g) ?? [];
  for (const testCase of cases) {
    if (/<skipped\b/.test(testCase)) continue;
    if (/<(failure|error)\b/.test(testCase)) failed += 1;
    else passed += 1;
  }
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed > 0 || passed === 0 ? 1 : 0;
