import { defineConfig } from 'vitest/config';

// End-to-end tests start the real editor, one at a time (2 cores, one display).
export default defineConfig({
  test: {
    include: ['e2e/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    pool: 'forks',
    testTimeout: 120000,
    hookTimeout: 120000,
  },
});
