// One instanced batch per primitive kind: a float array reused every frame, grown by doubling, never shrunk.
export const STRIDE = 10;
export const INITIAL_CAPACITY = 4096;

export interface InstanceBatch {
  readonly gl: WebGL2RenderingContext;
  readonly program: WebGLProgram;
  readonly stride: number;
  capacity: number;
  data: Float32Array;
  n: number;
  readonly buffer: WebGLBuffer;
  readonly vao: WebGLVertexArrayObject;
  readonly uRes: WebGLUniformLocation | null;
  readonly uDpr: WebGLUniformLocation | null;
}

export function createBatch(
  gl: WebGL2RenderingContext, program: WebGLProgram, corners: WebGLBuffer, attributes: readonly [string, number][],
): InstanceBatch {
  const capacity = INITIAL_CAPACITY;
  const data = new Float32Array(capacity * STRIDE);
  const buffer = gl.createBuffer()!;
  const vao = gl.createVertexArray()!;
  gl.bindVertexArray(vao);
  gl.bindBuffer(gl.ARRAY_BUFFER, corners);
  const corner = gl.getAttribLocation(program, 'a_corner');
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  gl.vertexAttribDivisor(corner, 0);
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, data.byteLength, gl.DYNAMIC_DRAW);
  let offset = 0;
  for (const [name, size] of attributes) {
    const loc = gl.getAttribLocation(program, name);
    if (loc >= 0) {
      gl.enableVertexAttribArray(loc);
      gl.vertexAttribPointer(loc, size, gl.FLOAT, false, STRIDE * 4, offset * 4);
      gl.vertexAttribDivisor(loc, 1);
    }
    offset += size;
  }
  gl.bindVertexArray(null);
  return {
    gl, program, stride: STRIDE, capacity, data, n: 0, buffer, vao,
    uRes: gl.getUniformLocation(program, 'u_res'), uDpr: gl.getUniformLocation(program, 'u_dpr'),
  };
}

export function resetBatch(b: InstanceBatch): void {
  b.n = 0;
}

/** Index of the first float of a fresh instance; doubles the room when the batch is full. */
export function slot(b: InstanceBatch): number {
  if (b.n >= b.capacity) {
    b.capacity *= 2;
    const grown = new Float32Array(b.capacity * STRIDE);
    grown.set(b.data);
    b.data = grown;
    b.gl.bindBuffer(b.gl.ARRAY_BUFFER, b.buffer);
    b.gl.bufferData(b.gl.ARRAY_BUFFER, grown.byteLength, b.gl.DYNAMIC_DRAW);
  }
  return b.n++ * STRIDE;
}

export function drawBatch(b: InstanceBatch, width: number, height: number, ratio: number): void {
  if (b.n === 0) return;
  const { gl } = b;
  gl.useProgram(b.program);
  gl.uniform2f(b.uRes, width, height);
  gl.uniform1f(b.uDpr, ratio);
  gl.bindVertexArray(b.vao);
  gl.bindBuffer(gl.ARRAY_BUFFER, b.buffer);
  gl.bufferSubData(gl.ARRAY_BUFFER, 0, b.data, 0, b.n * STRIDE);
  gl.drawArraysInstanced(gl.TRIANGLE_STRIP, 0, 4, b.n);
  gl.bindVertexArray(null);
}
